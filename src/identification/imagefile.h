// Reading an image file for its identification: buffered C streams, 64-bit positions, and reads
// that never leave a target holding stale bytes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// The buffer an open image reads through. Its owner keeps it until the stream is closed.
constexpr std::size_t kImageBufferSize = 4096;
using ImageBuffer = char[kImageBufferSize];

// Opens the image at path for reading through buffer and gives its length in bytes, or returns
// nullptr when it cannot be opened or is not a regular file. A directory is no image, and opening
// a FIFO or a device could block the window's thread for good, so only regular files are taken.
FILE* OpenImageFile(const char* path, ImageBuffer& buffer, off_t& length);

// Fills target with the count bytes at offset; what lies beyond the end of the image reads as 0.
void ReadImageBytes(FILE* image, off_t offset, unsigned char* target, std::size_t count);

// The same for the count bytes from where the stream is, such as the start of a freshly opened
// image: no seek is needed, and with C streams each seek costs a system call.
void ReadNextImageBytes(FILE* image, unsigned char* target, std::size_t count);
