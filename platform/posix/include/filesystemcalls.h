// The system calls whose result decides whether what a program wrote is kept: the flushes to the
// disk, the close that may be the first to report a failed write, the rename that puts a file in
// place. On a healthy disk they never fail, so a test puts failing ones in their place here (the
// programs are linked statically: no preloaded library can).
#pragma once

namespace io {

struct FileSystemCalls {
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    int (*close)(int fd);
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags);
};

// Replaces the calls from now on, for every thread; nullptr restores the system's own.
void UseFileSystemCalls(const FileSystemCalls* calls);
// The calls in use.
const FileSystemCalls& Calls();

}  // namespace io
