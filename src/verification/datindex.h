// An image checked against the DATs: found by its data's SHA-1 where a DAT lists one, else by its
// size and CRC32; tried as its ROM data without the copier header first (what DATs list), then as
// the whole file (a DAT that lists a copier file as it is). Where no data matches, the file's name
// may still be that of a listed game: then the data differs from what the DAT knows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datfile.h"
#include "flattable.h"
#include "imagehashes.h"

enum class DatStatus {
    kVerified,
    kNotFound,
    // Not found by its data, but its name is that of a listed game.
    kDataDiffers,
};

enum class DatKey {
    kSha1,
    kSizeCrc32,
};

struct DatMatch {
    DatStatus status = DatStatus::kNotFound;
    // The game and ROM found by the data or named by the file (empty for kNotFound), and the DAT
    // that lists them, as its file was named.
    std::string game;
    std::string rom;
    std::string datFile;
    // How a verified image was found: by which key, and whether as the whole file with its copier
    // header rather than as the ROM data without it.
    DatKey key = DatKey::kSha1;
    bool withCopierHeader = false;
};

// "verified", "not found", "data differs".
const char* DatStatusName(DatStatus status);
// "sha1" or "size+crc32", with "+header" when the whole file matched; empty unless verified.
std::string MatchedByName(const DatMatch& match);
// The line that tells the user: "DAT: GAME [verified]", "DAT: not in the DAT", or
// "DAT: the name is that of GAME, but the data differs (a hack, a bad dump or another revision)".
std::string DatLine(const DatMatch& match);

// The ROMs of every DAT added, by their keys: flat tables keyed by the whole digest (flattable.h),
// whose lookups take the same time however many ROMs are listed, with the names in one string.
class DatIndex {
public:
    void Add(Dat dat);
    std::size_t RomCount() const { return fRoms.size(); }
    // The most SHA-1s that a lookup may have to compare: the longest run of the table's slots.
    std::size_t LargestSha1Bucket() const;

    // The verdict on an image by its hashes and its file's name (a path, or an archive member's
    // name; only the part after the last '/' counts).
    DatMatch Match(const ImageHashes& hashes, std::string_view fileName) const;

private:
    // A ROM as the index keeps it: its game's name and its own as places in fNames, and the DAT
    // that lists it.
    struct Listed {
        std::uint32_t game;
        std::uint32_t gameLength;
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t dat;
    };
    struct Sha1Entry {
        Sha1 sha1{};
        std::uint32_t rom = kEmptySlot;
        std::uint64_t Hash() const;
    };
    struct SizeCrc32Entry {
        std::uint64_t size = 0;
        std::uint32_t crc32 = 0;
        std::uint32_t rom = kEmptySlot;
        std::uint64_t Hash() const;
    };
    // A name a file may have: a ROM's name without its extension, or its game's name.
    struct NameEntry {
        std::uint64_t hash = 0;
        std::uint32_t rom = kEmptySlot;
        bool game = false;
        std::uint64_t Hash() const { return hash; }
    };

    std::string_view Game(std::uint32_t rom) const;
    std::string_view RomName(std::uint32_t rom) const;
    std::string_view NameOf(const NameEntry& entry) const;
    void AddName(std::string_view name, std::uint32_t rom, bool game);
    // Of the ROMs table lists under hash whose keys same takes, the first with stem as its name
    // or game, else the first of all; kEmptySlot for none.
    template <typename Entry, typename Same>
    std::uint32_t Preferred(const FlatTable<Entry>& table, std::uint64_t hash, const Same& same,
                            std::string_view stem) const;
    bool FindByData(const Digests& digests, std::string_view stem, std::uint32_t& found,
                    DatKey& key) const;
    DatMatch Found(DatStatus status, std::uint32_t rom) const;

    std::vector<std::string> fDatFiles;
    // Every name of every ROM, one after the other.
    std::string fNames;
    std::vector<Listed> fRoms;
    FlatTable<Sha1Entry> fBySha1;
    // Only the ROMs listed without a SHA-1: where a DAT gives one, it decides alone.
    FlatTable<SizeCrc32Entry> fBySizeCrc32;
    FlatTable<NameEntry> fByName;
};
