#include "datindex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace {

// A name without its folder and without an extension of one to four letters or digits: an
// image's extension tells its form (.sfc, .smc, .swc, .fig), which a DAT's name need not share,
// and a game's name may hold a dot of its own ("Game (Rev 1.1)").
std::string_view Stem(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return name;
    }
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > 4) {
        return name;
    }
    for (const char c : extension) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            return name;
        }
    }
    return name.substr(0, dot);
}

}  // namespace

const char* DatStatusName(DatStatus status) {
    switch (status) {
        case DatStatus::kVerified:
            return "verified";
        case DatStatus::kNotFound:
            return "not found";
        case DatStatus::kDataDiffers:
            return "data differs";
    }
    return "";
}

std::string MatchedByName(const DatMatch& match) {
    if (match.status != DatStatus::kVerified) {
        return {};
    }
    std::string name = match.key == DatKey::kSha1 ? "sha1" : "size+crc32";
    return match.withCopierHeader ? name + "+header" : name;
}

std::string DatLine(const DatMatch& match) {
    switch (match.status) {
        case DatStatus::kVerified:
            return "DAT: " + match.game + " [verified]";
        case DatStatus::kNotFound:
            return "DAT: not in the DAT";
        case DatStatus::kDataDiffers:
            return "DAT: the name is that of " + match.game +
                   ", but the data differs (a hack, a bad dump or another revision)";
    }
    return {};
}

std::uint64_t DatIndex::Sha1Entry::Hash() const {
    // All of the digest: a DAT can list many digests that share some of their bytes (made so, or
    // from a set of near copies), and those would all fall on one run of a hash of a few.
    std::uint64_t words[3] = {};
    std::memcpy(words, sha1.data(), sha1.size());
    std::uint64_t hash = words[0];
    for (const std::uint64_t word : {words[1], words[2]}) {
        hash = (hash ^ (hash >> 29) ^ word) * 0x9E3779B97F4A7C15ULL;
    }
    return hash ^ (hash >> 32);
}

std::uint64_t DatIndex::SizeCrc32Entry::Hash() const {
    const std::uint64_t hash = (crc32 ^ (size * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 31);
}

std::size_t DatIndex::LargestSha1Bucket() const {
    return fBySha1.LongestRun();
}

std::string_view DatIndex::Game(std::uint32_t rom) const {
    return std::string_view(fNames).substr(fRoms[rom].game, fRoms[rom].gameLength);
}

std::string_view DatIndex::RomName(std::uint32_t rom) const {
    return std::string_view(fNames).substr(fRoms[rom].name, fRoms[rom].nameLength);
}

std::string_view DatIndex::NameOf(const NameEntry& entry) const {
    return entry.game ? Game(entry.rom) : Stem(RomName(entry.rom));
}

// A name given by several ROMs names the first of them.
void DatIndex::AddName(std::string_view name, std::uint32_t rom, bool game) {
    // A name the DAT leaves empty names nothing a file could be called.
    if (name.empty()) {
        return;
    }
    const std::uint64_t hash = std::hash<std::string_view>()(name);
    bool listed = false;
    fByName.Probe(hash, [&](const NameEntry& entry) {
        listed |= entry.hash == hash && NameOf(entry) == name;
    });
    if (!listed) {
        fByName.Insert(NameEntry{hash, rom, game});
    }
}

void DatIndex::Add(Dat dat) {
    const auto datNumber = static_cast<std::uint32_t>(fDatFiles.size());
    fDatFiles.push_back(std::move(dat.file));
    std::size_t nameBytes = 0;
    for (const DatRom& rom : dat.roms) {
        nameBytes += rom.game.size() + rom.name.size();
    }
    fNames.reserve(fNames.size() + nameBytes);
    fRoms.reserve(fRoms.size() + dat.roms.size());
    fBySha1.Reserve(dat.roms.size());
    fByName.Reserve(dat.roms.size());
    const auto place = [this](const std::string& text) {
        const auto at = static_cast<std::uint32_t>(fNames.size());
        fNames += text;
        return at;
    };
    for (const DatRom& rom : dat.roms) {
        const auto index = static_cast<std::uint32_t>(fRoms.size());
        const std::uint32_t game = place(rom.game);
        const std::uint32_t name = place(rom.name);
        fRoms.push_back(Listed{game, static_cast<std::uint32_t>(rom.game.size()), name,
                               static_cast<std::uint32_t>(rom.name.size()), datNumber});
        if (rom.sha1) {
            fBySha1.Insert(Sha1Entry{*rom.sha1, index});
        } else if (rom.size && rom.crc32) {
            // Reading a DAT refuses a ROM with neither a SHA-1 nor a size and CRC32.
            fBySizeCrc32.Insert(SizeCrc32Entry{*rom.size, *rom.crc32, index});
        }
        AddName(Stem(rom.name), index, false);
        AddName(rom.game, index, true);
    }
}

template <typename Entry, typename Same>
std::uint32_t DatIndex::Preferred(const FlatTable<Entry>& table, std::uint64_t hash,
                                  const Same& same, std::string_view stem) const {
    // By the lowest number, not by the place in the run: the run's order is the table's own.
    std::uint32_t first = kEmptySlot;
    std::uint32_t named = kEmptySlot;
    table.Probe(hash, [&](const Entry& entry) {
        if (!same(entry)) {
            return;
        }
        first = std::min(first, entry.rom);
        if (Stem(RomName(entry.rom)) == stem || Game(entry.rom) == stem) {
            named = std::min(named, entry.rom);
        }
    });
    return named != kEmptySlot ? named : first;
}

bool DatIndex::FindByData(const Digests& digests, std::string_view stem, std::uint32_t& found,
                          DatKey& key) const {
    const Sha1Entry sha1{digests.sha1, 0};
    found = Preferred(
        fBySha1, sha1.Hash(), [&](const Sha1Entry& entry) { return entry.sha1 == sha1.sha1; },
        stem);
    if (found != kEmptySlot) {
        key = DatKey::kSha1;
        return true;
    }
    const SizeCrc32Entry sizeCrc32{digests.bytes, digests.crc32, 0};
    found = Preferred(
        fBySizeCrc32, sizeCrc32.Hash(),
        [&](const SizeCrc32Entry& entry) {
            return entry.size == sizeCrc32.size && entry.crc32 == sizeCrc32.crc32;
        },
        stem);
    if (found != kEmptySlot) {
        key = DatKey::kSizeCrc32;
        return true;
    }
    return false;
}

DatMatch DatIndex::Found(DatStatus status, std::uint32_t rom) const {
    DatMatch match;
    match.status = status;
    match.game = Game(rom);
    match.rom = RomName(rom);
    match.datFile = fDatFiles[fRoms[rom].dat];
    return match;
}

DatMatch DatIndex::Match(const ImageHashes& hashes, std::string_view fileName) const {
    const std::string_view stem = Stem(fileName);
    std::uint32_t found = 0;
    DatKey key = DatKey::kSha1;
    if (FindByData(hashes.data, stem, found, key)) {
        DatMatch match = Found(DatStatus::kVerified, found);
        match.key = key;
        return match;
    }
    if (hashes.file && FindByData(*hashes.file, stem, found, key)) {
        DatMatch match = Found(DatStatus::kVerified, found);
        match.key = key;
        match.withCopierHeader = true;
        return match;
    }
    // The name with and without its extension, as a game's name or a ROM's.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view leaf =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    for (const std::string_view name : {stem, leaf}) {
        const std::uint64_t hash = std::hash<std::string_view>()(name);
        std::uint32_t named = kEmptySlot;
        fByName.Probe(hash, [&](const NameEntry& entry) {
            if (entry.hash == hash && NameOf(entry) == name) {
                named = std::min(named, entry.rom);
            }
        });
        if (named != kEmptySlot) {
            return Found(DatStatus::kDataDiffers, named);
        }
    }
    return DatMatch();
}
