// The cartridge name tables: the texts the report shows for the layout code and copier hint
// (formatnames), the country byte (countrynames) and the maker (licensee) code (makernames).
//
// Each entry is a fixed-width slot holding one NUL-terminated text, indexed directly by its code.
// The slots are exactly as wide as the longest text of their table needs, so a text that does not
// fit is a compile error, not a shortened name. The tables never change, so they are constant data
// rather than filled afresh by every identification.
#pragma once

// Indexed by the layout code and by the copier hint; entry 5 is empty, no code selects it.
extern const char formatnames[8][32];
// Indexed by the country byte, 0..255.
extern const char countrynames[256][40];
// Indexed by the maker code, 0..255; every entry has a text of its own.
extern const char makernames[256][33];
