#include "datindex.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

std::size_t DatIndex::KeyHash::operator()(const Sha1& sha1) const {
    // All of the digest: a DAT can list many digests that share some of their bytes (made so, or
    // from a set of near copies), and those would all fall on one bucket of a hash of a few.
    std::uint64_t words[3] = {};
    std::memcpy(words, sha1.data(), sha1.size());
    std::uint64_t hash = words[0];
    for (const std::uint64_t word : {words[1], words[2]}) {
        hash = (hash ^ (hash >> 29) ^ word) * 0x9E3779B97F4A7C15ULL;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

std::size_t DatIndex::LargestSha1Bucket() const {
    std::size_t largest = 0;
    for (std::size_t bucket = 0; bucket < fBySha1.bucket_count(); ++bucket) {
        largest = std::max(largest, fBySha1.bucket_size(bucket));
    }
    return largest;
}

std::size_t DatIndex::KeyHash::operator()(const SizeCrc32& key) const {
    return static_cast<std::size_t>(key.crc32 ^ (key.size * 0x9E3779B97F4A7C15ULL));
}

void DatIndex::Add(Dat dat) {
    const std::size_t datNumber = fDatFiles.size();
    fDatFiles.push_back(std::move(dat.file));
    for (DatRom& rom : dat.roms) {
        const std::size_t index = fRoms.size();
        if (rom.sha1) {
            fBySha1[*rom.sha1].push_back(index);
        } else if (rom.size && rom.crc32) {
            // Reading a DAT refuses a ROM with neither a SHA-1 nor a size and CRC32.
            fBySizeCrc32[SizeCrc32{*rom.size, *rom.crc32}].push_back(index);
        }
        // A name the DAT leaves empty names nothing a file could be called.
        for (const std::string_view name : {Stem(rom.name), std::string_view(rom.game)}) {
            if (!name.empty()) {
                fByName.emplace(std::string(name), index);
            }
        }
        fRoms.push_back(Listed{std::move(rom), datNumber});
    }
}

std::size_t DatIndex::Preferred(const Candidates& candidates, std::string_view stem) const {
    for (const std::size_t index : candidates) {
        const DatRom& rom = fRoms[index].rom;
        if (Stem(rom.name) == stem || rom.game == stem) {
            return index;
        }
    }
    return candidates.front();
}

bool DatIndex::FindByData(const Digests& digests, std::string_view stem, std::size_t& found,
                          DatKey& key) const {
    if (const auto listed = fBySha1.find(digests.sha1); listed != fBySha1.end()) {
        found = Preferred(listed->second, stem);
        key = DatKey::kSha1;
        return true;
    }
    const auto listed = fBySizeCrc32.find(SizeCrc32{digests.bytes, digests.crc32});
    if (listed != fBySizeCrc32.end()) {
        found = Preferred(listed->second, stem);
        key = DatKey::kSizeCrc32;
        return true;
    }
    return false;
}

DatMatch DatIndex::Found(DatStatus status, std::size_t index) const {
    const Listed& listed = fRoms[index];
    DatMatch match;
    match.status = status;
    match.game = listed.rom.game;
    match.rom = listed.rom.name;
    match.datFile = fDatFiles[listed.dat];
    return match;
}

DatMatch DatIndex::Match(const ImageHashes& hashes, std::string_view fileName) const {
    const std::string_view stem = Stem(fileName);
    std::size_t found = 0;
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
        if (const auto named = fByName.find(std::string(name)); named != fByName.end()) {
            return Found(DatStatus::kDataDiffers, named->second);
        }
    }
    return DatMatch();
}
