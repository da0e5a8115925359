/*
 * Builds an XML DAT as one string in memory and leaves the saving of it to the caller. The header
 * is written first, with the source names joined into its name and description, and then one game
 * element for each entry of the list, in the list's order. Names pass through one escaping step
 * just before they enter the markup, while sizes and hashes are formatted as digits.
 */
#include "fixdat.h"

#include "imagehashes.h"

namespace {

// Text as an XML attribute value or element content. Characters XML 1.0 does not allow at all
// (the controls but tab, newline and return) are left out: no escape could carry them.
std::string Escaped(const std::string& text) {
    std::string escaped;
    // This is only a starting size: each escape makes the text longer, as "&" grows from one
    // character to five.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                // Without the cast, a platform with signed char would see the bytes of UTF-8
                // letters as negative (0xC3 as -61) and drop them as if they were controls.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    escaped += c;
                }
        }
    }
    return escaped;
}

// An attribute is written only when the DAT gave the value. The test is for presence, so a size of
// 0 that is present still appears as size="0".
std::string RomElement(const DatRom& rom) {
    std::string element = "\t\t<rom name=\"" + Escaped(rom.name) + "\"";
    if (rom.size) {
        element += " size=\"" + std::to_string(*rom.size) + "\"";
    }
    if (rom.crc32) {
        element += " crc=\"" + HexCrc32(*rom.crc32) + "\"";
    }
    if (rom.sha1) {
        element += " sha1=\"" + Hex(*rom.sha1) + "\"";
    }
    return element + "/>\n";
}

}  // namespace

// The pointers in missing are followed without a check, so each must be non-null and outlive the
// call. An empty list still gives a complete document, with the header and no games.
std::string FixdatText(const std::vector<const DatGame*>& missing,
                       const std::vector<std::string>& sources, const std::string& date) {
    // The names are joined unescaped ("A", "B" become "A, B") and escaped once where they are
    // used; escaping them here as well would turn "&" into "&amp;amp;".
    std::string names;
    for (const std::string& source : sources) {
        names += (names.empty() ? "" : ", ") + source;
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<datafile>\n"
        "\t<header>\n"
        "\t\t<name>" +
        Escaped("fixdat of " + names) +
        "</name>\n"
        "\t\t<description>" +
        Escaped("The games of " + names + " that the collection lacks") +
        "</description>\n"
        "\t\t<date>" +
        date +
        "</date>\n"
        "\t\t<author>dravlet-cli check</author>\n"
        "\t</header>\n";
    for (const DatGame* game : missing) {
        text += "\t<game name=\"" + Escaped(game->name) + "\">\n";
        text += "\t\t<description>" + Escaped(game->name) + "</description>\n";
        for (const DatRom& rom : game->roms) {
            text += RomElement(rom);
        }
        text += "\t</game>\n";
    }
    return text + "</datafile>\n";
}
