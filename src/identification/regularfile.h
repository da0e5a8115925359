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

// Opens path for reading and fills status from the open file. A directory is no file to read, and
// opening a FIFO or a device could block the thread for good, so the open does not wait (a FIFO
// without a writer is not waited for) and only a regular file is kept; its descriptor then reads
// as any other, blocking. On failure it returns no descriptor and says why in failure.
FileDescriptor OpenRegularFile(const char* path, struct stat& status, RegularFileFailure& failure);
