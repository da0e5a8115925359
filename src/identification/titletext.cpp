/*
 * Turns the raw title bytes into UTF-8 one at a time: TitleCharacter picks a code point for the
 * byte, AppendUtf8 writes it at the end of a stack buffer, and the filled part of that buffer
 * becomes the string.
 */
#include "titletext.h"

#include "internalheader.h"

namespace {

constexpr char32_t kFirstHalfWidthKatakana = 0xFF61;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Every character a title can show lies in the Basic Multilingual Plane: at most three bytes.
char* AppendUtf8(char* text, char32_t character) {
    if (character < 0x80) {
        *text++ = static_cast<char>(character);
    } else if (character < 0x800) {
        *text++ = static_cast<char>(0xC0 | (character >> 6));
        *text++ = static_cast<char>(0x80 | (character & 0x3F));
    } else {
        *text++ = static_cast<char>(0xE0 | (character >> 12));
        *text++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        *text++ = static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

char32_t TitleCharacter(unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x7E) {
        return byte;
    }
    if (byte >= 0xA1 && byte <= 0xDF) {
        // 0xB1 becomes U+FF71, which AppendUtf8 writes as EF BD B1.
        return kFirstHalfWidthKatakana + (byte - 0xA1);
    }
    return kReplacementCharacter;
}

}  // namespace

std::string TitleForDisplay(const unsigned char (&title)[kTitleLength]) {
    // 63 bytes, three for each title byte, so AppendUtf8 needs no bounds check.
    char text[3 * kTitleBytes];
    char* end = text;
    for (std::size_t i = 0; i < kTitleBytes && title[i] != 0; ++i) {
        end = AppendUtf8(end, TitleCharacter(title[i]));
    }
    return std::string(text, end);
}
