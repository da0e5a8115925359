#include "jsonline.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::size_t kFirstCapacity = 1024;

enum ByteKind : unsigned char { kPlain, kEscaped, kNotAscii };

// What each byte takes inside a JSON string as nlohmann::json writes one: the control
// characters, the quote and the backslash are escaped, and bytes from 0x80 on are UTF-8 that the
// library decodes (or replaces).
constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
        kinds[byte] = byte >= 0x80                                 ? kNotAscii
                      : byte < 0x20 || byte == '"' || byte == '\\' ? kEscaped
                                                                   : kPlain;
    }
    return kinds;
}();

// Whether none of the eight bytes of word needs a second look: no control character, quote,
// backslash or byte from 0x80 on. The usual tests for a byte below a bound and for a byte of a
// value, on all eight at once.
bool AllPlain(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const auto anyZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    const std::uint64_t belowSpace = (word - 0x20 * kOnes) & ~word & kHighBits;
    return ((word & kHighBits) | belowSpace | anyZero(word ^ ('"' * kOnes)) |
            anyZero(word ^ ('\\' * kOnes))) == 0;
}

std::string LibraryDump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void JsonLine::Grow(std::size_t count) {
    const std::size_t capacity = std::max({kFirstCapacity, 2 * fCapacity, fSize + count});
    std::unique_ptr<char[]> data(new char[capacity]);
    if (fSize > 0) {
        std::memcpy(data.get(), fData.get(), fSize);
    }
    fData = std::move(data);
    fCapacity = capacity;
}

// Room for count more bytes at the end of the line, which then counts them.
char* JsonLine::Room(std::size_t count) {
    if (count > fCapacity - fSize) {
        Grow(count);
    }
    char* const room = fData.get() + fSize;
    fSize += count;
    return room;
}

void JsonLine::Append(const char* bytes, std::size_t count) {
    std::memcpy(Room(count), bytes, count);
}

void JsonLine::AppendEscape(char c) {
    switch (c) {
        case '\b':
            Append("\\b", 2);
            break;
        case '\t':
            Append("\\t", 2);
            break;
        case '\n':
            Append("\\n", 2);
            break;
        case '\f':
            Append("\\f", 2);
            break;
        case '\r':
            Append("\\r", 2);
            break;
        case '"':
            Append("\\\"", 2);
            break;
        case '\\':
            Append("\\\\", 2);
            break;
        default: {
            // The other control characters, as \u00xx.
            const char escape[] = {
                '\\', 'u', '0', '0', kHexDigits[(c >> 4) & 0xF], kHexDigits[c & 0xF]};
            Append(escape, sizeof escape);
        }
    }
}

// Appends text as a JSON string, copying runs of plain bytes whole; false, with the line as it
// was, when the text is not plain ASCII.
bool JsonLine::AppendAsciiString(std::string_view text) {
    const std::size_t start = fSize;
    Append('"');
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    const char* p = run;
    while (p != end) {
        std::uint64_t word;
        if (end - p >= static_cast<std::ptrdiff_t>(sizeof word)) {
            std::memcpy(&word, p, sizeof word);
            if (AllPlain(word)) {
                p += sizeof word;
                continue;
            }
        }
        // One byte at a time up to the next word.
        const char* const stop = std::min(end, p + sizeof word);
        for (; p != stop; ++p) {
            const ByteKind kind = kByteKinds[static_cast<unsigned char>(*p)];
            if (kind == kPlain) {
                continue;
            }
            if (kind == kNotAscii) {
                fSize = start;
                return false;
            }
            Append(run, static_cast<std::size_t>(p - run));
            AppendEscape(*p);
            run = p + 1;
        }
    }
    Append(run, static_cast<std::size_t>(end - run));
    Append('"');
    return true;
}

void JsonLine::Begin() {
    fSize = 0;
    Append('{');
    fAfterValue = false;
}

void JsonLine::Key(std::string_view key) {
    const std::size_t comma = fAfterValue ? 1 : 0;
    char* room = Room(comma + key.size() + 3);
    *room = ',';
    room += comma;
    *room++ = '"';
    std::memcpy(room, key.data(), key.size());
    room += key.size();
    *room++ = '"';
    *room = ':';
    fAfterValue = false;
}

void JsonLine::String(std::string_view value) {
    if (!AppendAsciiString(value)) {
        Append(LibraryDump(std::string(value)));
    }
    fAfterValue = true;
}

void JsonLine::Integer(long long value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    Append(digits, static_cast<std::size_t>(result.ptr - digits));
    fAfterValue = true;
}

// The library's own shortest form that reads back as the same number, such as 8.0.
void JsonLine::Number(double value) {
    for (std::size_t i = 0; i < fNumbersKept; ++i) {
        // 0.0 and -0.0 compare equal but are written apart.
        const double known = fNumbers[i].value;
        if (known == value && std::signbit(known) == std::signbit(value)) {
            Append(fNumbers[i].text);
            fAfterValue = true;
            return;
        }
    }
    NumberText& kept = fNumbers[fNextNumber];
    kept.value = value;
    kept.text = LibraryDump(value);
    fNextNumber = (fNextNumber + 1) % fNumbers.size();
    fNumbersKept = std::min(fNumbersKept + 1, fNumbers.size());
    Append(kept.text);
    fAfterValue = true;
}

void JsonLine::Bool(bool value) {
    Append(value ? std::string_view("true") : std::string_view("false"));
    fAfterValue = true;
}

void JsonLine::BeginObject() {
    Append('{');
    fAfterValue = false;
}

void JsonLine::EndObject() {
    Append('}');
    fAfterValue = true;
}

std::string_view JsonLine::End() {
    Append('}');
    return {fData.get(), fSize};
}
