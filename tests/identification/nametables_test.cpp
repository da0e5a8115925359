// The cartridge name tables: the codes with a meaning of their own, and every maker entry.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "nametables.h"

namespace {

// One expected text, found by the name of a table and a code. The rows are aggregates filled by
// position in the order table, code, text.
struct Lookup {
    // Has to be spelt exactly "format" or "country" to reach those tables. Any other string, a
    // misspelling included, is looked up among the makers by Entry.
    const char* table;
    // Used as an array index with no range check, so a row must keep to codes that its table has.
    int code;
    const char* text;
};

// Returns a std::string so that the caller's EXPECT_EQ compares characters and not addresses.
// Building it reads up to the terminating null, so a text that ran over its slot would come back
// with extra characters and fail, which gives the rows for texts filling their slot their point.
std::string Entry(const char* table, int code) {
    // The table's name is a plain pointer, so == would compare addresses, and whether equal
    // literals share one is up to the compiler.
    if (std::strcmp(table, "format") == 0) {
        return formatnames[code];
    }
    if (std::strcmp(table, "country") == 0) {
        return countrynames[code];
    }
    return makernames[code];
}

// Gives a failing row a readable form in GoogleTest's messages. The code comes out in decimal, so
// the row for maker 0x33 is shown as "maker 51".
void PrintTo(const Lookup& lookup, std::ostream* out) {
    *out << lookup.table << " " << lookup.code;
}

// Needs no set-up or shared state, since the tables are only read. The class exists to carry the
// parameter type and to give the rows a suite of their own.
class SingledOutCodes : public testing::TestWithParam<Lookup> {};

TEST_P(SingledOutCodes, YieldTheirText) {
    const Lookup& lookup = GetParam();
    // The table and the code are repeated in the message because the two strings alone do not tell
    // which entry differs, least of all for a text that several codes share.
    EXPECT_EQ(Entry(lookup.table, lookup.code), lookup.text)
        << lookup.table << " code " << lookup.code;
}

// No naming function is passed, so the tests are numbered from 0 in the order of the rows. A row
// inserted in the middle renumbers those after it, and a filter on a number then picks a different
// one.
INSTANTIATE_TEST_SUITE_P(
    NameTables, SingledOutCodes,
    testing::Values(
        // The last named country, the unknown ones on both sides of the default's range, and
        // the one code marked invalid.
        Lookup{"country", 0x0D, "Korea"}, Lookup{"country", 0x0E, "<<Unknown>>"},
        Lookup{"country", 0xFE, "<<Unknown>>"}, Lookup{"country", 0xFF, "<<INVALID>>"},
        Lookup{"country", 0x02, "Europe, Australia, Oceania and Asia"},
        Lookup{"maker", 0x00, "<<INVALID>>"}, Lookup{"maker", 0xFF, "<<INVALID>>"},
        Lookup{"maker", 0x33, "<<UNDEFINED>>"}, Lookup{"maker", 0x02, "<<Unknown 2>>"},
        Lookup{"maker", 0x64, "<<Unknown 100>>"}, Lookup{"maker", 0xFD, "<<Unknown 253>>"},
        Lookup{"maker", 0xFE, "Davidson"},
        // Names shared between codes.
        Lookup{"maker", 0x0B, "Coconuts"}, Lookup{"maker", 0x0C, "Coconuts"},
        Lookup{"maker", 0x17, "KOEI"}, Lookup{"maker", 0x84, "KOEI"}, Lookup{"maker", 0xC8, "KOEI"},
        // Texts that fill their slot to the last byte.
        Lookup{"maker", 0x61, "Virgin Interactive Entertainment"},
        Lookup{"format", 3, "Multi Game Doctor II/Game Boxer"},
        Lookup{"format", 0, "Super Magicom (SMC)"}, Lookup{"format", 7, "Game Doctor SF III"}));

// The makers with a name, in code order.
const std::pair<int, const char*> kNamedMakers[] = {
    {0x00, "<<INVALID>>"},
    {0x01, "Nintendo"},
    {0x03, "Imagineer-Zoom"},
    {0x05, "Zamuse"},
    {0x06, "Falcom"},
    {0x08, "Capcom"},
    {0x09, "HOT-B"},
    {0x0A, "Jaleco"},
    {0x0B, "Coconuts"},
    {0x0C, "Coconuts"},
    {0x0E, "Technos"},
    {0x0F, "Pack-In-Video"},
    {0x11, "Starfish"},
    {0x12, "Gremlin Graphics"},
    {0x13, "Electronic Arts"},
    {0x15, "Cobra Team"},
    {0x16, "Human"},
    {0x17, "KOEI"},
    {0x18, "Hudson Soft"},
    {0x19, "Yanoman"},
    {0x1A, "Yanoman"},
    {0x1C, "Tecmo Products"},
    {0x1E, "Open System"},
    {0x1F, "Virgin Games"},
    {0x20, "KSS"},
    {0x21, "Sunsoft"},
    {0x22, "Pow"},
    {0x23, "Micro World"},
    {0x26, "Enix"},
    {0x27, "Loriciel/Electro Brain"},
    {0x28, "Kemco"},
    {0x29, "Seta"},
    {0x2D, "Visit"},
    {0x30, "Viacom New Media"},
    {0x31, "Carrozzeria"},
    {0x32, "Dynamic"},
    {0x33, "<<UNDEFINED>>"},
    {0x34, "Magifact"},
    {0x35, "Hect"},
    {0x3B, "Arcade Zone"},
    {0x3C, "Empire Software"},
    {0x3D, "Loriciel"},
    {0x40, "Seika"},
    {0x41, "Ubi Soft"},
    {0x46, "System 3"},
    {0x47, "Spectrum HoloByte"},
    {0x49, "Irem"},
    {0x4B, "Raya Systems"},
    {0x4C, "Renovation Products*"},
    {0x4D, "Malibu Games"},
    {0x4F, "U.S. Gold"},
    {0x50, "Absolute"},
    {0x51, "Acclaim"},
    {0x52, "Activision"},
    {0x53, "American Sammy"},
    {0x54, "Gametek"},
    {0x55, "Hi Tech Entertainment"},
    {0x56, "LJN"},
    {0x5A, "Mindscape"},
    {0x5D, "Tradewest"},
    {0x5F, "American Softworks"},
    {0x60, "Titus"},
    {0x61, "Virgin Interactive Entertainment"},
    {0x62, "Maxis*"},
    {0x63, "Origin/FCI/Pony Canyon"},
    {0x67, "Ocean"},
    {0x69, "Electronic Arts"},
    {0x6B, "Laserbeam"},
    {0x6E, "Elite"},
    {0x6F, "Electro Brain"},
    {0x70, "Infogrames"},
    {0x71, "Interplay"},
    {0x72, "LucasArts"},
    {0x73, "Parker Brothers"},
    {0x74, "Konami"},
    {0x75, "STORM*"},
    {0x78, "T*HQ"},
    {0x79, "Accolade"},
    {0x7A, "Triffix"},
    {0x7C, "Microprose"},
    {0x7F, "Kemco"},
    {0x80, "Misawa"},
    {0x81, "Teichio"},
    {0x82, "Namco"},
    {0x83, "Lozc"},
    {0x84, "KOEI"},
    {0x86, "T.I.M."},
    {0x88, "Datam Polystar"},
    {0x8B, "Bullet-Proof Software"},
    {0x8C, "Vic Tokai"},
    {0x8E, "Character Soft"},
    {0x8F, "I'Max"},
    {0x90, "Takara"},
    {0x91, "Chun Soft"},
    {0x92, "Video System"},
    {0x93, "Bec"},
    {0x95, "Varie"},
    {0x97, "Kaneco"},
    {0x99, "Pack-In-Video"},
    {0x9A, "Nichibutsu"},
    {0x9B, "Tecmo"},
    {0x9C, "Imagineer"},
    {0xA0, "Telenet"},
    {0xA1, "Hori"},
    {0xA4, "Konami"},
    {0xA5, "K. Amusement Leasing Co."},
    {0xA7, "Takara"},
    {0xA9, "Technos"},
    {0xAA, "JVC"},
    {0xAC, "TOEI Animation"},
    {0xAD, "Toho"},
    {0xAF, "Namco"},
    {0xB1, "ASCII"},
    {0xB2, "Bandai"},
    {0xB4, "Enix"},
    {0xB6, "Halken"},
    {0xBA, "Culture Brain"},
    {0xBB, "Sunsoft"},
    {0xBC, "Toshiba EMI"},
    {0xBD, "Sony Imagesoft"},
    {0xBF, "Sammy"},
    {0xC0, "Taito"},
    {0xC2, "Kemco"},
    {0xC3, "Square"},
    {0xC4, "Tokuma Soft"},
    {0xC5, "Data East"},
    {0xC6, "Tonkinhouse"},
    {0xC8, "KOEI"},
    {0xCA, "Konami"},
    {0xCB, "NTVIC"},
    {0xCD, "Meldac"},
    {0xCE, "Pony Canyon"},
    {0xCF, "Sotsu Agency/Sunrise"},
    {0xD0, "Disco/Taito"},
    {0xD1, "Sofel"},
    {0xD2, "Quest"},
    {0xD3, "Sigma*"},
    {0xD6, "Naxat"},
    {0xD8, "Capcom"},
    {0xD9, "Banpresto"},
    {0xDA, "Tomy"},
    {0xDB, "Acclaim"},
    {0xDD, "NCS"},
    {0xDE, "Human"},
    {0xDF, "Altron"},
    {0xE0, "Jaleco"},
    {0xE2, "Yutaka"},
    {0xE4, "T&Esoft"},
    {0xE5, "Epoch"},
    {0xE7, "Athena"},
    {0xE8, "Asmik"},
    {0xE9, "Natsume"},
    {0xEA, "King Records"},
    {0xEB, "Atlus"},
    {0xEC, "Sony Music Entertainment"},
    {0xEE, "IGS"},
    {0xF1, "Motown Software"},
    {0xF2, "Left Field Entertainment"},
    {0xF3, "Beam Software/Extreme"},
    {0xF4, "TecMagik"},
    {0xF9, "Cybersoft"},
    {0xFE, "Davidson"},
    {0xFF, "<<INVALID>>"},
};

// The makers without a name: each reads "<<Unknown N>>" with its code in decimal.
const std::pair<int, int> kUnknownMakerRanges[] = {
    {0x02, 0x02}, {0x04, 0x04}, {0x07, 0x07}, {0x0D, 0x0D}, {0x10, 0x10}, {0x14, 0x14},
    {0x1B, 0x1B}, {0x1D, 0x1D}, {0x24, 0x24}, {0x25, 0x25}, {0x2A, 0x2C}, {0x2E, 0x2E},
    {0x2F, 0x2F}, {0x36, 0x3A}, {0x3E, 0x3E}, {0x3F, 0x3F}, {0x42, 0x45}, {0x48, 0x48},
    {0x4A, 0x4A}, {0x4E, 0x4E}, {0x57, 0x59}, {0x5B, 0x5B}, {0x5C, 0x5C}, {0x5E, 0x5E},
    {0x64, 0x66}, {0x68, 0x68}, {0x6A, 0x6A}, {0x6C, 0x6C}, {0x6D, 0x6D}, {0x76, 0x76},
    {0x77, 0x77}, {0x7B, 0x7B}, {0x7D, 0x7D}, {0x7E, 0x7E}, {0x85, 0x85}, {0x87, 0x87},
    {0x89, 0x89}, {0x8A, 0x8A}, {0x8D, 0x8D}, {0x94, 0x94}, {0x96, 0x96}, {0x98, 0x98},
    {0x9D, 0x9F}, {0xA2, 0xA2}, {0xA3, 0xA3}, {0xA6, 0xA6}, {0xA8, 0xA8}, {0xAB, 0xAB},
    {0xAE, 0xAE}, {0xB0, 0xB0}, {0xB3, 0xB3}, {0xB5, 0xB5}, {0xB7, 0xB9}, {0xBE, 0xBE},
    {0xC1, 0xC1}, {0xC7, 0xC7}, {0xC9, 0xC9}, {0xCC, 0xCC}, {0xD4, 0xD4}, {0xD5, 0xD5},
    {0xD7, 0xD7}, {0xDC, 0xDC}, {0xE1, 0xE1}, {0xE3, 0xE3}, {0xE6, 0xE6}, {0xED, 0xED},
    {0xEF, 0xEF}, {0xF0, 0xF0}, {0xF5, 0xF8}, {0xFA, 0xFD},
};

// The two tables above have to split the codes 0 to 255 between them with no gap and no overlap.
// The test expands the unknown ranges, checks each entry's text, and uses two sets to prove the
// split. Giving a code a name means taking it out of its range, adding it to kNamedMakers and
// lowering the count below by one.
TEST(NameTables, EveryMakerEntryHoldsItsText) {
    std::set<int> unknown;
    for (const auto& [first, last] : kUnknownMakerRanges) {
        // Both ends belong to the range: {0x2A, 0x2C} adds 42, 43 and 44, and {0x02, 0x02} adds
        // the single code 2.
        for (int code = first; code <= last; ++code) {
            unknown.insert(code);
        }
    }
    // Checks the expected data before it is used. A set keeps one copy of a code, so overlapping
    // ranges would give fewer than 93, and so would a range written backwards, whose loop does not
    // run at all. The named table must then supply the other 163 codes.
    ASSERT_EQ(unknown.size(), 93u);

    std::set<int> seen;
    for (const auto& [code, name] : kNamedMakers) {
        EXPECT_EQ(std::string(makernames[code]), name) << "maker " << code;
        // Catches a code listed in both tables. The total at the end cannot, because the set holds
        // the code once either way.
        EXPECT_FALSE(unknown.count(code)) << "maker " << code;
        seen.insert(code);
    }
    for (int code : unknown) {
        // The expected text is built from the code in decimal although the ranges are written in
        // hex: 0x64 must read "<<Unknown 100>>".
        EXPECT_EQ(std::string(makernames[code]), "<<Unknown " + std::to_string(code) + ">>")
            << "maker " << code;
        seen.insert(code);
    }
    // Codes from both loops end up in one set, so a code listed twice does not make up for one
    // left out: 255 different codes and one repeat give 255.
    EXPECT_EQ(seen.size(), 256u) << "some maker code has no expected text";
}

// Covers the 241 codes between the last named country, 0x0D, and the one marked invalid, 0xFF.
// Both neighbours are checked in SingledOutCodes, so a shift of the default range by one code at
// either end is noticed.
TEST(NameTables, CountriesWithoutANameAreUnknown) {
    for (int code = 0x0E; code <= 0xFE; ++code) {
        // These entries share one text without a number, unlike the makers, so the message has to
        // say which code failed. EXPECT lets the loop run on and list each wrong entry in one go.
        EXPECT_STREQ(countrynames[code], "<<Unknown>>") << "country " << code;
    }
}

}  // namespace
