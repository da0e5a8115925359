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
    return "\"" + Excerpt(text) + "\"";
}

constexpr std::size_t kExcerptCharacters = 80;

// The length of the UTF-8 sequence that starts text, with its code point; 0 when it is none (a
// stray byte, an overlong form, a surrogate, past U+10FFFF, or cut short).
std::size_t Utf8Sequence(std::string_view text, char32_t& point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    constexpr char32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    point = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool fair =
        point >= kLeast[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
    return fair ? length : 0;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

}  // namespace

bool MakeRom(std::string_view game, const RomFields& fields, std::optional<DatRom>& rom,
             std::string& reason) {
    rom.reset();
    DatRom made{std::string(game), std::string(fields.name), {}, {}, {}};
    // Made only for a message: a DAT lists many thousands of ROMs.
    const auto which = [&fields] { return "of ROM " + Quoted(fields.name); };
    if (!fields.size.empty()) {
        std::uint64_t size = 0;
        const std::string_view digits = fields.size;
        const auto [stop, failure] =
            std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (failure != std::errc() || stop != digits.data() + digits.size()) {
            reason =
                "the size " + Quoted(fields.size) + " " + which() + " is not a number of bytes";
            return false;
        }
        made.size = size;
    }
    if (!fields.crc.empty()) {
        std::uint32_t crc = 0;
        if (!ParseHex(fields.crc, 8, crc)) {
            reason = "the CRC32 " + Quoted(fields.crc) + " " + which() +
                     " is not 1 to 8 hexadecimal digits";
            return false;
        }
        made.crc32 = crc;
    }
    if (!fields.sha1.empty()) {
        Sha1 sha1;
        if (!ParseSha1(fields.sha1, sha1)) {
            reason = "the SHA-1 " + Quoted(fields.sha1) + " " + which() +
                     " is not 40 hexadecimal digits";
            return false;
        }
        made.sha1 = sha1;
    }
    const bool matchable = made.sha1 || (made.size && made.crc32);
    if (fields.status != "nodump" && matchable) {
        rom = std::move(made);
    }
    return true;
}

std::string Excerpt(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        if (characters == kExcerptCharacters) {
            return out + "...";
        }
        char32_t point = 0;
        const std::size_t length = Utf8Sequence(text, point);
        if (length == 0) {
            AppendHex(out, "\\x", static_cast<unsigned char>(text[0]), 2);
        } else if (point < 0x20 || point == 0x7F) {
            AppendHex(out, "\\x", point, 2);
        } else if (point >= 0x80 && point < 0xA0) {
            AppendHex(out, "\\u", point, 4);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length == 0 ? 1 : length);
        ++characters;
    }
    return out;
}

std::size_t LineAt(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}
