// What the two forms of DAT share once their own syntax is read: a ROM's fields as the DAT writes
// them, checked and turned into a DatRom.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datfile.h"

// A ROM's fields as text, empty where the DAT gives none.
struct RomFields {
    std::string_view name;
    std::string_view size;
    std::string_view crc;
    std::string_view sha1;
    // "nodump" for a ROM that was never dumped (Logiqx's status, clrmamepro's flags).
    std::string_view status;
};

// The ROM of game that fields describe, or none when data cannot match it (never dumped, or with
// neither a SHA-1 nor a size and CRC32). False, with the reason, when a size or hash is given but
// is not a number of its kind.
bool MakeRom(std::string_view game, const RomFields& fields, std::optional<DatRom>& rom,
             std::string& reason);

// Text of the DAT for a message, such as a word where a block should start: at most 80
// characters of it (then "..."), with control characters and bytes that are not UTF-8 spelled
// out as \x1b, \xff or \u0085, so that a hostile DAT can neither flood the terminal nor write to
// it what it likes.
std::string Excerpt(std::string_view text);

// The line (from 1) that holds the byte at offset of text.
std::size_t LineAt(std::string_view text, std::size_t offset);

// The two forms, each from the whole text of a DAT; on failure, the line and reason.
bool ParseLogiqxDat(std::string_view text, Dat& dat, std::size_t& line, std::string& reason);
bool ParseClrMameProDat(std::string_view text, Dat& dat, std::size_t& line, std::string& reason);
