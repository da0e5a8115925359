// The Logiqx XML form: <datafile> with a <header> naming the set, then one <game> (or, in the
// DATs of arcade sets, <machine>) per game holding its <rom> elements, whose attributes give the
// name, size, crc, sha1 and status.
#include <pugixml.hpp>

#include <cstring>
#include <optional>

#include "datfields.h"

namespace {

bool IsGame(const pugi::xml_node& node) {
    return std::strcmp(node.name(), "game") == 0 || std::strcmp(node.name(), "machine") == 0;
}

// pugixml gives a node's place as an offset into the buffer it parsed, which LineAt turns into a
// line for the error message.
std::size_t LineOf(std::string_view text, const pugi::xml_node& node) {
    return LineAt(text, static_cast<std::size_t>(node.offset_debug()));
}

}  // namespace

// Appends to dat.roms as it goes, so after a failure the ROMs ahead of the bad element are still
// in dat. line and reason are set only when it returns false.
bool ParseLogiqxDat(std::string_view text, Dat& dat, std::size_t& line, std::string& reason) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        line = LineAt(text, static_cast<std::size_t>(parsed.offset));
        reason = std::string("it is not well-formed XML (") + parsed.description() + ")";
        return false;
    }
    // Never an empty node here: pugixml reports a document without any element as a parse error,
    // which has already returned.
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "datafile") != 0) {
        line = LineOf(text, root);
        reason = "it is no Logiqx DAT: its outermost element is <" + Excerpt(root.name()) +
                 ">, not <datafile>";
        return false;
    }
    // A missing header or name gives an empty string, since pugixml's lookups on an absent node
    // yield empty values rather than fail.
    dat.name = root.child("header").child_value("name");
    for (const pugi::xml_node& game : root.children()) {
        if (!IsGame(game)) {
            continue;
        }
        const char* gameName = game.attribute("name").value();
        for (const pugi::xml_node& element : game.children("rom")) {
            // An absent attribute arrives as an empty string, the same as one written empty.
            const RomFields fields{
                element.attribute("name").value(), element.attribute("size").value(),
                element.attribute("crc").value(), element.attribute("sha1").value(),
                element.attribute("status").value()};
            std::optional<DatRom> rom;
            // Three outcomes: false ends the whole parse, true with rom filled adds it, and true
            // with rom empty passes over the element without an error.
            if (!MakeRom(gameName, fields, rom, reason)) {
                line = LineOf(text, element);
                return false;
            }
            if (rom) {
                dat.roms.push_back(std::move(*rom));
            }
        }
    }
    return true;
}
