/*
 * Turns the text fields of one ROM entry into typed values and counts lines in a text. MakeRom
 * checks size, CRC32 and SHA-1 in that order and stops at the first malformed one, with a reason
 * that quotes it and the ROM's name. A field left empty stays an empty optional, distinct from a
 * value of zero.
 */
#include "datfields.h"

#include <algorithm>
#include <charconv>

namespace {

// Hexadecimal digits of either case into value; false for anything else or too many digits.
template <typename Unsigned>
bool ParseHex(std::string_view text, std::size_t maxDigits, Unsigned& value) {
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars succeeds on a valid prefix, so the end is checked too: "12G4" would otherwise
    // pass as 0x12.
    return failure == std::errc() && end == text.data() + text.size();
}

bool ParseSha1(std::string_view text, Sha1& sha1) {
    if (text.size() != 2 * sha1.size()) {
        return false;
    }
    for (std::size_t i = 0; i < sha1.size(); ++i) {
        if (!ParseHex(text.substr(2 * i, 2), 2, sha1[i])) {
            return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

bool MakeRom(std::string_view game, const RomFields& fields, std::optional<DatRom>& rom,
             std::string& reason) {
    // Cleared first, so a failure and an unmatchable ROM both leave rom empty; only the return
    // value tells them apart.
    rom.reset();
    DatRom made{std::string(game), std::string(fields.name), {}, {}, {}};
    const std::string which = "of ROM " + Quoted(fields.name);
    if (!fields.size.empty()) {
        std::uint64_t size = 0;
        const std::string_view digits = fields.size;
        const auto [stop, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (failure != std::errc() || stop != digits.data() + digits.size()) {
            reason = "the size " + Quoted(fields.size) + " " + which + " is not a number of bytes";
            return false;
        }
        made.size = size;
    }
    if (!fields.crc.empty()) {
        std::uint32_t crc = 0;
        if (!ParseHex(fields.crc, 8, crc)) {
            reason = "the CRC32 " + Quoted(fields.crc) + " " + which +
                     " is not 1 to 8 hexadecimal digits";
            return false;
        }
        made.crc32 = crc;
    }
    if (!fields.sha1.empty()) {
        Sha1 sha1;
        if (!ParseSha1(fields.sha1, sha1)) {
            reason =
                "the SHA-1 " + Quoted(fields.sha1) + " " + which + " is not 40 hexadecimal digits";
            return false;
        }
        made.sha1 = sha1;
    }
    // This comes after the checks, so a malformed hash is refused even on a nodump entry.
    const bool matchable = made.sha1 || (made.size && made.crc32);
    if (fields.status != "nodump" && matchable) {
        rom = std::move(made);
    }
    return true;
}

std::size_t LineAt(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}
