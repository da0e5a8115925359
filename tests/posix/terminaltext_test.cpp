// Text for a terminal: every control character spelled out, the rest as it is.
#include <gtest/gtest.h>

#include <string>

#include "terminaltext.h"

namespace {

struct EscapeCase {
    std::string text;
    std::string shown;
};

class TerminalText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalText, SpellsOutControlCharacters) {
    EXPECT_EQ(io::Escaped(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TerminalText,
    ::testing::Values(
        EscapeCase{"/roms/GAME.SFC", "/roms/GAME.SFC"},
        // An escape sequence that would turn the terminal red, one that would retitle it.
        EscapeCase{"evil\033[31mred", "evil\\033[31mred"},
        EscapeCase{"x\033]0;title\007y", "x\\033]0;title\\007y"},
        EscapeCase{std::string("nul\0here", 8), "nul\\000here"},
        EscapeCase{"cr\rdel\x7F", "cr\\015del\\177"},
        // The lines of a message and a tab stay; so do letters beyond ASCII.
        EscapeCase{"line\n\tnext", "line\n\tnext"}, EscapeCase{"Pok\xC3\xA9mon", "Pok\xC3\xA9mon"},
        // C1 controls, as UTF-8 writes them (U+009B is a terminal's CSI).
        EscapeCase{"a\xC2\x9B"
                   "31mb",
                   "a\\302\\23331mb"}));

}  // namespace
