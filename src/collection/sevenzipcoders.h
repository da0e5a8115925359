// The memory a 7z's coders ask for, read from the archive's own headers before libarchive decodes
// anything: libarchive tells no dictionary size, and hands liblzma whatever a header claims (a
// 152 KB file can ask for 4 GiB). Headers that 7-Zip stores packed (an "encoded header") are
// unpacked here with liblzma, once their own coder is known to be within the bound, to reach the
// coders of the members' data.
#pragma once

#include <cstdint>
#include <optional>

// Whether the file at fd starts with a 7z's signature.
bool IsSevenZipFile(int fd);

// The most that any one coder of the 7z open at fd would take for its dictionary (LZMA, LZMA2) or
// model (PPMd), in bytes; 0 when none has either. It stops at the first coder over bound. None
// when the headers cannot be read as a 7z's: libarchive then says what is wrong. A header packed
// by a coder other than LZMA or LZMA2 is not unpacked here; only that coder is counted.
std::optional<std::uint64_t> LargestSevenZipCoder(int fd, std::uint64_t bound);
