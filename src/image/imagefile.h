// Reading an image file for its identification: a plain descriptor, 64-bit positions, one pread
// for each range the identification reads, and reads that never leave a target holding stale
// bytes.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "filedescriptor.h"

// Opens the image at path for reading (OpenRegularFile: regular files only, no wait on a FIFO) and
// gives its length in bytes, or returns no descriptor when it cannot be opened, with error the
// system's reason (an errno value), or 0 when the path names no regular file.
FileDescriptor OpenImageFile(const char* path, off_t& length, int& error);

// Fills target with the count bytes at offset; what lies beyond the end of the image reads as 0.
void ReadImageBytes(int image, off_t offset, unsigned char* target, std::size_t count);
