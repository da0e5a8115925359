// Part files: an image too large for one file is split over several, each with its own copier
// header, and each names the next by a rule the copiers' own tools follow.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "filedescriptor.h"

// The path of the part file after the one at path, in the same folder: an extension of a single
// digit 1 to 8 goes up by one (GAME.1, GAME.2); otherwise the last character of the name before
// the extension goes up by one (GAMEA.SWC, GAMEB.SWC). Empty when no such name can be made (no
// name before the extension, or a character that would become a path separator).
std::string NextPartPath(const std::string& path);

// Opens the part file at path for reading. Returns its descriptor, or one that is not open with
// reason saying why for the user (the system's words, or that the path names no regular file). Only
// regular files are taken: opening a FIFO would wait for a writer for good, and a directory reads
// as nothing.
FileDescriptor OpenPartFile(const std::string& path, std::string& reason);

// The 8 KB blocks of image data that a part file of size bytes holds after its 512-byte copier
// header, a last partial block counted as a block.
uint32_t BlocksHeld(off_t size);

// Reads size bytes of fd into buffer, as many as the file still holds, and returns how many it got
// (fewer at the end of the file or at a read error); the rest of the buffer is zero, so a short
// part file never repeats the bytes of the block before.
size_t ReadFilled(int fd, unsigned char* buffer, size_t size);
