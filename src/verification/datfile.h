// ROM-set DATs, the lists that preservation groups publish of every game's ROM data by name, size
// and hashes: the Logiqx XML form and the older clrmamepro text form, read into one list of ROMs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imagehashes.h"

// One ROM of a DAT: the game it belongs to, its own name, and what the DAT says of its data. A ROM
// the DAT lists with neither a SHA-1 nor a size and CRC32 (one never dumped) is left out, as no
// data can match it.
struct DatRom {
    std::string game;
    std::string name;
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> crc32;
    std::optional<Sha1> sha1;
};

struct Dat {
    // The file it was read from, as the user named it.
    std::string file;
    // The name its header gives itself (empty without one).
    std::string name;
    std::vector<DatRom> roms;
};

// Why a DAT was refused: its file, the line (counted from 1; 0 when the fault is the file's as a
// whole) and the reason.
struct DatError {
    std::string file;
    std::size_t line = 0;
    std::string reason;

    // "FILE, line N: REASON", or "FILE: REASON" without a line.
    std::string Message() const;
};

// Reads a DAT from text, the form told by its first character ('<' for XML). False, with error
// filled in, when it is of neither form, breaks the form's rules, has a size or hash that is not
// a number of its kind, or lists no ROM that data could match (it would match nothing: more likely
// the wrong file than an empty DAT).
bool ParseDat(std::string_view text, const std::string& file, Dat& dat, DatError& error);

// The most a DAT may hold: the largest published ones are a few tens of MiB, and a file past this
// (an endless device, a sparse or damaged file) would only take the memory of the machine.
constexpr std::size_t kDatSizeBound = std::size_t{512} << 20;

// The refusal of a DAT that holds more than bound bytes, file its name.
DatError DatTooLarge(const std::string& file, std::size_t bound = kDatSizeBound);

// ParseDat of the whole of the open file fd, read in pieces as it comes, never sized in advance by
// what the file claims; refused when it holds more than bound bytes.
bool ReadDat(int fd, const std::string& file, Dat& dat, DatError& error,
             std::size_t bound = kDatSizeBound);
