// An image checked against the DATs: found by its data's SHA-1 where a DAT lists one, else by its
// size and CRC32; tried as its ROM data without the copier header first (what DATs list), then as
// the whole file (a DAT that lists a copier file as it is). Where no data matches, the file's name
// may still be that of a listed game: then the data differs from what the DAT knows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datfile.h"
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

// The ROMs of every DAT added, by their keys. Lookups take the same time however many ROMs are
// listed.
class DatIndex {
public:
    void Add(Dat dat);
    std::size_t RomCount() const { return fRoms.size(); }
    // The most SHA-1s that share one bucket of the index: what a lookup may have to compare.
    std::size_t LargestSha1Bucket() const;

    // The verdict on an image by its hashes and its file's name (a path, or an archive member's
    // name; only the part after the last '/' counts).
    DatMatch Match(const ImageHashes& hashes, std::string_view fileName) const;

private:
    struct SizeCrc32 {
        std::uint64_t size;
        std::uint32_t crc32;
        bool operator==(const SizeCrc32&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Sha1& sha1) const;
        std::size_t operator()(const SizeCrc32& key) const;
    };
    struct Listed {
        DatRom rom;
        std::size_t dat;
    };
    using Candidates = std::vector<std::size_t>;

    // Among the ROMs of candidates, the one with stem as its name or game, else the first.
    std::size_t Preferred(const Candidates& candidates, std::string_view stem) const;
    bool FindByData(const Digests& digests, std::string_view stem, std::size_t& found,
                    DatKey& key) const;
    DatMatch Found(DatStatus status, std::size_t index) const;

    std::vector<std::string> fDatFiles;
    std::vector<Listed> fRoms;
    std::unordered_map<Sha1, Candidates, KeyHash> fBySha1;
    // Only the ROMs listed without a SHA-1: where a DAT gives one, it decides alone.
    std::unordered_map<SizeCrc32, Candidates, KeyHash> fBySizeCrc32;
    std::unordered_map<std::string, std::size_t> fByName;
};
