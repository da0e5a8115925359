// The cartridge title as the panel shows it.
#pragma once

#include <cstddef>
#include <string>

// The internal header's title field: 22 bytes, ending early at a zero byte.
constexpr std::size_t kTitleLength = 22;

// Decodes the title field for display, as UTF-8: printable ASCII stays as it is, the bytes
// 0xA1..0xDF are the half-width katakana (U+FF61..U+FF9F) of Japanese cartridges, and any other
// byte, which no title should hold, shows as U+FFFD. The text ends at the first zero byte.
std::string TitleForDisplay(const unsigned char (&title)[kTitleLength]);
