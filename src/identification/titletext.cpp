#include "titletext.h"

namespace {

constexpr char32_t kFirstHalfWidthKatakana = 0xFF61;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Every character a title can show lies in the Basic Multilingual Plane.
void AppendUtf8(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

char32_t TitleCharacter(unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x7E) {
        return byte;
    }
    if (byte >= 0xA1 && byte <= 0xDF) {
        return kFirstHalfWidthKatakana + (byte - 0xA1);
    }
    return kReplacementCharacter;
}

}  // namespace

std::string TitleForDisplay(const unsigned char (&title)[kTitleLength]) {
    std::string text;
    // At most three bytes of UTF-8 a character: one allocation, rather than one each time the
    // text outgrows its room.
    text.reserve(3 * kTitleLength);
    for (unsigned char byte : title) {
        if (byte == 0) {
            break;
        }
        AppendUtf8(text, TitleCharacter(byte));
    }
    return text;
}
