// The cartridge title as the panel shows it.
#pragma once

#include <cstddef>
#include <string>

// The title as the identification reads it: 22 bytes, the internal header's 21 title bytes and
// the map byte after them, which the late checks of the layout look at.
constexpr std::size_t kTitleLength = 22;

// Decodes the title field for display, as UTF-8: printable ASCII stays as it is, the bytes
// 0xA1..0xDF are the half-width katakana (U+FF61..U+FF9F) of Japanese cartridges, and any other
// byte, which no title should hold, shows as U+FFFD. The text is the title's 21 bytes, ending
// early at a zero byte: the map byte is no part of it.
std::string TitleForDisplay(const unsigned char (&title)[kTitleLength]);
