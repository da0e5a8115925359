#include "jsonline.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace {

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

constexpr char kHexDigits[] = "0123456789abcdef";

// As nlohmann::json escapes: the two-character escapes where JSON has them, \u00xx for the other
// control characters, everything else as it is.
void AppendEscapedAscii(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHexDigits[(c >> 4) & 0xF];
                    out += kHexDigits[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string LibraryDump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void JsonLine::Begin() {
    fText.assign(1, '{');
    fAfterValue = false;
}

void JsonLine::Separate() {
    if (fAfterValue) {
        fText += ',';
    }
}

void JsonLine::Key(std::string_view key) {
    Separate();
    String(key);
    fText += ':';
    fAfterValue = false;
}

void JsonLine::String(std::string_view value) {
    if (IsAscii(value)) {
        AppendEscapedAscii(fText, value);
    } else {
        fText += LibraryDump(std::string(value));
    }
    fAfterValue = true;
}

void JsonLine::Integer(long long value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    fText.append(digits, result.ptr);
    fAfterValue = true;
}

// The library's own shortest form that reads back as the same number, such as 8.0.
void JsonLine::Number(double value) {
    fText += LibraryDump(value);
    fAfterValue = true;
}

void JsonLine::Bool(bool value) {
    fText += value ? "true" : "false";
    fAfterValue = true;
}

void JsonLine::BeginObject() {
    fText += '{';
    fAfterValue = false;
}

void JsonLine::EndObject() {
    fText += '}';
    fAfterValue = true;
}

const std::string& JsonLine::End() {
    fText += '}';
    return fText;
}
