/*
 * Finds, reads and replaces small setting files under the user's base folders. The paths come from
 * the environment, and an empty one is refused by reading and replacing alike. Replacing makes the
 * missing folders, writes a temporary file beside the destination, flushes and closes it, and only
 * then renames it into place.
 */
#include "settingfile.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "filedescriptor.h"
#include "filesystemcalls.h"
#include "fullio.h"

namespace settings {

namespace {

// The result is false in every case, so that a caller can record the failure and leave in one
// return statement.
bool Fail(Failure& failure, Failure::Step step, std::string path, int error) {
    failure.step = step;
    failure.path = std::move(path);
    failure.error = error;
    return false;
}

// Makes the folder and those above it that are missing.
bool MakeFolders(const std::string& folder, Failure& failure) {
    // The search starts at 1 to pass over the leading slash: "/a/b/c" makes "/a", then "/a/b", and
    // at npos the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) < 0 && errno != EEXIST) {
            return Fail(failure, Failure::Step::kFolder, prefix, errno);
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// name in the folder the XDG variable names, else in the one under the home folder.
std::string InBaseFolder(const char* variable, const char* underHome, std::string_view name) {
    const char* base = std::getenv(variable);
    // A relative value is passed over, since it would move with the working directory.
    if (base != nullptr && base[0] == '/') {
        return std::string(base) + "/" + std::string(name);
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/" + underHome + "/" + std::string(name);
    }
    return {};
}

}  // namespace

std::string PathOf(std::string_view name) {
    return InBaseFolder("XDG_CONFIG_HOME", ".config", name);
}

std::string StatePathOf(std::string_view name) {
    return InBaseFolder("XDG_STATE_HOME", ".local/state", name);
}

bool ReadLine(const std::string& path, std::string& line) {
    // O_NONBLOCK lets the open of a FIFO return at once, and fstat then refuses it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status{};
    if (!file.IsOpen() || ::fstat(file.Get(), &status) < 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // A path and its newline, and one byte more to see that the file holds more than that.
    std::vector<char> text(PATH_MAX + 2);
    const io::IoResult read = io::ReadFull(file.Get(), text.data(), text.size());
    // A full buffer means more than PATH_MAX + 1 bytes. An empty file passes and gives an empty
    // line.
    if (read.error != 0 || read.done == text.size()) {
        return false;
    }
    const std::string_view whole(text.data(), read.done);
    line = std::string(whole.substr(0, whole.find('\n')));
    return true;
}

bool Replace(const std::string& path, std::string_view text, Failure& failure) {
    const size_t slash = path.rfind('/');
    // "port" names no folder and "/port" would leave an empty one, so both are refused.
    if (slash == std::string::npos || slash == 0) {
        return Fail(failure, Failure::Step::kFolder, path, EINVAL);
    }
    const std::string folder = path.substr(0, slash);
    if (!MakeFolders(folder, failure)) {
        return false;
    }
    std::string temporary = folder + "/." + path.substr(slash + 1) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsOpen()) {
        return Fail(failure, Failure::Step::kTemporary, folder, errno);
    }
    const io::IoResult written = io::WriteFull(file.Get(), text.data(), text.size());
    // WriteFull reports in its result; copied to errno, its error reaches the shared failure path
    // below as those of the calls do.
    errno = written.error;
    // Release gives up the descriptor before the close, so the Reset below cannot close it a
    // second time when the close or the rename fails.
    if (written.error == 0 && io::Calls().fdatasync(file.Get()) == 0 &&
        io::Calls().close(file.Release()) == 0 &&
        io::Calls().renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), 0) == 0) {
        return true;
    }
    // Saved first, because Reset and unlink may change errno.
    const int error = errno;
    file.Reset();
    ::unlink(temporary.c_str());
    return Fail(failure, Failure::Step::kWrite, path, error);
}

}  // namespace settings
