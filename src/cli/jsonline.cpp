#include "jsonline.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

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

// The two-character escapes JSON has (\n for a newline), by byte; 0 for a byte written as \u00xx.
constexpr std::array<char, 256> kShortEscapes = [] {
    std::array<char, 256> escapes{};
    const std::pair<char, char> shortForms[] = {{'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\f', 'f'},
                                                {'\r', 'r'}, {'"', '"'},  {'\\', '\\'}};
    for (const auto& [byte, letter] : shortForms) {
        escapes[static_cast<unsigned char>(byte)] = letter;
    }
    return escapes;
}();

// The longest escape of one byte: \u00xx.
constexpr std::size_t kLongestEscape = 6;
// The digits of the least long long with its sign.
constexpr std::size_t kLongestInteger = 20;
constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;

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

// Writes the escape of a byte that needs one at out and returns the place after it.
char* JsonLine::WriteEscape(char* out, char c) {
    const char shortForm = kShortEscapes[static_cast<unsigned char>(c)];
    *out++ = '\\';
    if (shortForm != 0) {
        *out++ = shortForm;
        return out;
    }
    // The other control characters, as \u00xx.
    const char escape[] = {'u', '0', '0', kHexDigits[(c >> 4) & 0xF], kHexDigits[c & 0xF]};
    std::memcpy(out, escape, sizeof escape);
    return out + sizeof escape;
}

// Appends text as a JSON string, eight plain bytes at a time; false, with the line as it was,
// when the text is not plain ASCII. Room is taken for the longest result, every byte six long as
// \u00xx, and a word more, as a short last piece is written as a whole word; the unused room is
// given back at the end.
bool JsonLine::AppendAsciiString(std::string_view text) {
    const std::size_t start = fSize;
    char* out = Room(text.size() * kLongestEscape + 2 + sizeof(std::uint64_t));
    *out++ = '"';
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    while (p != end) {
        // The next eight bytes, or the last few followed by spaces, which need no escape.
        std::uint64_t word = kSpaces;
        const std::size_t count = std::min(static_cast<std::size_t>(end - p), sizeof word);
        if (count == sizeof word) {
            std::memcpy(&word, p, sizeof word);
        } else {
            std::memcpy(&word, p, count);
        }
        if (AllPlain(word)) {
            std::memcpy(out, &word, sizeof word);
            out += count;
            p += count;
            continue;
        }
        for (const char* const stop = p + count; p != stop; ++p) {
            switch (kByteKinds[static_cast<unsigned char>(*p)]) {
                case kPlain:
                    *out++ = *p;
                    break;
                case kEscaped:
                    out = WriteEscape(out, *p);
                    break;
                case kNotAscii:
                    fSize = start;
                    return false;
            }
        }
    }
    *out++ = '"';
    fSize = static_cast<std::size_t>(out - fData.get());
    return true;
}

void JsonLine::Separate() {
    if (fAfterValue) {
        Append(',');
    }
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
    Separate();
    if (!AppendAsciiString(value)) {
        Append(LibraryDump(std::string(value)));
    }
    fAfterValue = true;
}

void JsonLine::Integer(long long value) {
    Separate();
    char* const room = Room(kLongestInteger);
    const auto result = std::to_chars(room, room + kLongestInteger, value);
    fSize -= kLongestInteger - static_cast<std::size_t>(result.ptr - room);
    fAfterValue = true;
}

// The library's own shortest form that reads back as the same number, such as 8.0.
void JsonLine::Number(double value) {
    Separate();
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
    Separate();
    Append(value ? std::string_view("true") : std::string_view("false"));
    fAfterValue = true;
}

void JsonLine::Null() {
    Separate();
    Append(std::string_view("null"));
    fAfterValue = true;
}

void JsonLine::BeginObject() {
    Separate();
    Append('{');
    fAfterValue = false;
}

void JsonLine::EndObject() {
    Append('}');
    fAfterValue = true;
}

void JsonLine::BeginArray() {
    Separate();
    Append('[');
    fAfterValue = false;
}

void JsonLine::EndArray() {
    Append(']');
    fAfterValue = true;
}

std::string_view JsonLine::End() {
    Append('}');
    return {fData.get(), fSize};
}
