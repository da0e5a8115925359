#include "outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "filesystemcalls.h"
#include "fullio.h"

namespace {

// Attempts at a temporary name before the folder is given up: another process may hold a few.
constexpr int kNameAttempts = 100;
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// The longest name an entry of folder may have: the temporary name must fit it, even beside an
// OUT whose own name takes nearly all of it.
std::size_t NameLimit(const std::string& folder) {
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// ".GAME.SWC.dravlet-PID-N", with as much of the name as fits beside the part that makes it the
// process's own.
std::string TemporaryLeaf(const std::string& leaf, int attempt, std::size_t limit) {
    const std::string own = ".dravlet-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const std::string name = "." + leaf;
    return name.substr(0, limit > own.size() ? limit - own.size() : 1) + own;
}

// Where the file system cannot rename without replacing, a new link to the file can be made
// without replacing just as well.
bool LacksNoReplaceRename(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

OutputFile::OutputFile(std::string path, Existing existing)
    : fPath(std::move(path)), fExisting(existing) {}

OutputFile::~OutputFile() {
    if (fFd >= 0) {
        close(fFd);
    }
    if (!fTemporary.empty() && !fCommitted) {
        unlink(fTemporary.c_str());
    }
}

bool OutputFile::Open(std::string& reason) {
    // In OUT's own folder, so that the rename stays on one file system and is atomic.
    const std::string::size_type slash = fPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : fPath.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? fPath : fPath.substr(slash + 1);
    const std::size_t limit = NameLimit(folder);
    for (int attempt = 0; attempt < kNameAttempts && fFd < 0; ++attempt) {
        const std::string name = folder + TemporaryLeaf(leaf, attempt, limit);
        // 0666 as any new file gets it, less the user's umask.
        fFd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fFd >= 0) {
            fTemporary = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    struct stat made;
    if (fFd < 0 || fstat(fFd, &made) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    fDevice = made.st_dev;
    fInode = made.st_ino;
    // A file that replaces another keeps who may read it: a private one stays private. Set before
    // a byte is written, so nothing of it is ever readable by more.
    struct stat replaced;
    if (fExisting == Existing::kReplace && lstat(fPath.c_str(), &replaced) == 0 &&
        S_ISREG(replaced.st_mode) && fchmod(fFd, replaced.st_mode & kPermissionBits) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::Write(const unsigned char* data, std::size_t size, std::string& reason) {
    const int error = io::WriteFull(fFd, data, size).error;
    if (error != 0) {
        reason = std::strerror(error);
        return false;
    }
    return true;
}

bool OutputFile::Finish(std::string& reason) {
    // A full disk may show only now: the file system may take the bytes into its cache first.
    const bool synced = io::Calls().fsync(fFd) == 0;
    const int syncError = errno;
    const bool closed = io::Calls().close(fFd) == 0;
    fFd = -1;
    if (!synced || !closed) {
        reason = std::strerror(synced ? errno : syncError);
        return false;
    }
    return true;
}

OutputFile::Placed OutputFile::Commit(std::string& reason) {
    // A check that the path is free would leave a moment for another file to appear there; the
    // rename itself refuses to replace.
    const unsigned flags = fExisting == Existing::kKeep ? RENAME_NOREPLACE : 0;
    if (io::Calls().renameat2(AT_FDCWD, fTemporary.c_str(), AT_FDCWD, fPath.c_str(), flags) == 0) {
        fCommitted = true;
        return Placed::kPlaced;
    }
    if (errno == EEXIST && fExisting == Existing::kKeep) {
        return Placed::kPathTaken;
    }
    if (fExisting == Existing::kKeep && LacksNoReplaceRename(errno)) {
        return PlaceByLink(reason);
    }
    reason = std::strerror(errno);
    return Placed::kFailed;
}

OutputFile::Placed OutputFile::PlaceByLink(std::string& reason) {
    if (link(fTemporary.c_str(), fPath.c_str()) != 0) {
        if (errno == EEXIST) {
            return Placed::kPathTaken;
        }
        reason = std::string(std::strerror(errno)) +
                 " (this file system cannot put a file in place without the risk of replacing "
                 "another; give --force to allow that)";
        return Placed::kFailed;
    }
    fCommitted = true;
    unlink(fTemporary.c_str());  // the file stays under its own name
    return Placed::kPlaced;
}

bool OutputFile::Withdraw() {
    struct stat there;
    if (!fCommitted || lstat(fPath.c_str(), &there) != 0 || there.st_dev != fDevice ||
        there.st_ino != fInode || unlink(fPath.c_str()) != 0) {
        return false;
    }
    fCommitted = false;
    fTemporary.clear();
    return true;
}
