// Reading an image file for its identification: buffered C streams, 64-bit positions, and reads
// that never leave a target holding stale bytes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// Opens the image at path for reading, or returns nullptr when it cannot be opened or is not a
// regular file. A directory is no image, and opening a FIFO or a device could block the window's
// thread for good, so only regular files are taken.
FILE* OpenImageFile(const char* path);

// The length of the open image in bytes, by seeking to its end; the stream is left at the start.
off_t ImageFileLength(FILE* image);

// The byte at offset, 0..255, or 0 when offset lies beyond the end of the image.
int ImageByteAt(FILE* image, off_t offset);

// Fills target with the count bytes at offset; what lies beyond the end of the image reads as 0.
void ReadImageBytes(FILE* image, off_t offset, unsigned char* target, std::size_t count);
