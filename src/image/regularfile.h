// The one way the program opens a file it reads (an image, a part file, a copier file, an image to
// verify): for reading, and only if it is a regular file.
#pragma once

#include <sys/stat.h>

#include "filedescriptor.h"

// How an open of OpenRegularFile failed.
enum class RegularFileFailure {
    kNone,
    kNotOpened,   // the open or its fstat failed; errno says why
    kNotRegular,  // a directory, a FIFO, a device...
};

// What becomes of the open's O_NONBLOCK once the file is known to be a regular one. Reads of a
// regular file ignore the flag today; open(2) warns that this may change, so a reader either has
// it cleared at the open (one more system call) or clears it itself at a read that says it would
// block, where one system call a file counts (the identification of many files in one run).
enum class NonBlockingFlag {
    kClearedAtOpen,
    kClearedByTheReader,
};

// Opens path for reading and fills status from the open file. A directory is no file to read, and
// opening a FIFO or a device could block the thread for good, so the open does not wait (a FIFO
// without a writer is not waited for) and only a regular file is kept. On failure it returns no
// descriptor and says why in failure.
FileDescriptor OpenRegularFile(const char* path, struct stat& status, RegularFileFailure& failure,
                               NonBlockingFlag flag = NonBlockingFlag::kClearedAtOpen);
