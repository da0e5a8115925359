// A .gz file's one member, unpacked with zlib. libarchive's gzip reader (3.6) passes over the
// CRC32 and length that end each gzip stream, so data changed inside a .gz would read as good;
// zlib checks both.
#pragma once

#include <cstdint>
#include <string>

#include "membercopy.h"

// Whether the file at fd starts as a gzip stream does.
bool IsGzipFile(int fd);

enum class GzipResult { kDone, kDamaged, kTooLarge, kSystem };

// Unpacks the gzip file at fd (streams one after another, as gzip itself takes them) into copy,
// stopping once it would exceed limit bytes. length is how many bytes it holds (for kTooLarge,
// more than limit); reason says what went wrong.
GzipResult UnpackGzip(int fd, MemberCopy& copy, std::uint64_t limit, std::uint64_t& length,
                      std::string& reason);
