#include "outputfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "fullio.h"

namespace {

// Attempts at a temporary name before the folder is given up: another process may hold a few.
constexpr int kNameAttempts = 100;

}  // namespace

OutputFile::OutputFile(std::string path) : fPath(std::move(path)) {}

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
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = folder;
        name += "." + leaf;
        name += ".dravlet-" + std::to_string(getpid());
        name += "-" + std::to_string(attempt);
        // 0666 as any new file gets it, less the user's umask.
        fFd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fFd >= 0) {
            fTemporary = name;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    reason = std::strerror(errno);
    return false;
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
    const bool synced = fsync(fFd) == 0;
    const int syncError = errno;
    const bool closed = close(fFd) == 0;
    fFd = -1;
    if (!synced || !closed) {
        reason = std::strerror(synced ? errno : syncError);
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& reason) {
    if (std::rename(fTemporary.c_str(), fPath.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    fCommitted = true;
    return true;
}
