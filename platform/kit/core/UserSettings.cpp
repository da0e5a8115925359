/*
 * Locates, reads and replaces one-line setting files. SettingPath gives the path that the other
 * two take; its empty result fails in both. A write goes through a temporary file, so the old
 * setting stays until the final rename.
 */
#include "UserSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "filedescriptor.h"
#include "fullio.h"

namespace kit::internal {

namespace {

// Makes the folder and those above it that are missing.
bool MakeFolders(const std::string& folder) {
    // The search starts at 1 to step over the root's slash. "/a/b" makes "/a" first, then the
    // whole path once no slash is left, which ends the loop.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) < 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

}  // namespace

std::string SettingPath(const std::string& name) {
    const char* configuration = std::getenv("XDG_CONFIG_HOME");
    if (configuration != nullptr && configuration[0] == '/') {
        return std::string(configuration) + "/" + name;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/" + name;
    }
    return {};
}

bool ReadSettingLine(const std::string& path, std::string& line) {
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and the type is then checked on
    // the open descriptor, so it is the file actually read.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.Get(), &status) < 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // A path and its newline, and one byte more to see that the file holds more than that.
    std::vector<char> text(PATH_MAX + 2);
    const io::IoResult read = io::ReadFull(file.Get(), text.data(), text.size());
    if (read.error != 0 || read.done == text.size()) {
        return false;
    }
    const std::string whole(text.data(), read.done);
    // Without a newline, find gives npos and the whole text is the line.
    line = whole.substr(0, whole.find('\n'));
    return true;
}

bool WriteSettingLine(const std::string& path, const std::string& line) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    // "/c/d/x" gives "/c/d/.x.XXXXXX": in the same folder, so the rename stays within one file
    // system. mkostemp replaces the X's in this string, which then names the real file.
    std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsOpen()) {
        return false;
    }
    const std::string text = line + "\n";
    // The order matters: the data must be on the disk before the rename makes it the setting, and
    // a failure at any step skips the rest.
    const bool written = io::WriteFull(file.Get(), text.data(), text.size()).error == 0 &&
                         ::fsync(file.Get()) == 0 && file.Close() == 0 &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
    }
    return written;
}

}  // namespace kit::internal
