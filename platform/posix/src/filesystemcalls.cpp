/*
 * Sends four file system calls through one atomic pointer to a table of functions, which starts at
 * the system's own and can be swapped while threads run.
 */
#include "filesystemcalls.h"

#include <stdio.h>  // renameat2
#include <unistd.h>

#include <atomic>

namespace io {
namespace {

int SystemFsync(int fd) {
    return ::fsync(fd);
}
int SystemFdatasync(int fd) {
    return ::fdatasync(fd);
}
int SystemClose(int fd) {
    return ::close(fd);
}
int SystemRenameat2(int fromFolder, const char* from, int toFolder, const char* to,
                    unsigned flags) {
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

constexpr FileSystemCalls kSystem{SystemFsync, SystemFdatasync, SystemClose, SystemRenameat2};
std::atomic<const FileSystemCalls*> gCurrent{&kSystem};

}  // namespace

void UseFileSystemCalls(const FileSystemCalls* calls) {
    // Only the pointer is stored, so a caller's table must outlive its use.
    gCurrent.store(calls != nullptr ? calls : &kSystem);
}

const FileSystemCalls& Calls() {
    return *gCurrent.load();
}

}  // namespace io
