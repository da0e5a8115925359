// The clrmamepro text form: blocks of a word and parentheses, each holding pairs of a key and a
// value, where a value is a word, a text in double quotes or a block of its own:
//
//     clrmamepro ( name "Nintendo - Super Nintendo Entertainment System" )
//     game ( name "Game (USA)" rom ( name "Game (USA).sfc" size 524288 crc 1a2b3c4d sha1 ... ) )
#include <optional>
#include <vector>

#include "datfields.h"

namespace {

// Deep enough for any DAT (a rom inside a game is the second level); a bound keeps input made to
// nest without end from exhausting the stack.
constexpr int kMaxDepth = 16;

// A key's value: a word or quoted text, or a block of further pairs.
struct Item {
    std::string_view key;
    std::string_view text;
    std::vector<Item> block;
    bool isBlock = false;
    std::size_t line = 0;
};

class Reader {
public:
    explicit Reader(std::string_view text) : fText(text) {}

    // The next top-level block; false at the end of the text or on a fault.
    bool NextBlock(Item& item) {
        SkipSpace();
        if (AtEnd()) {
            return false;
        }
        item = Item();
        item.line = fLine;
        if (fText[fPosition] == ')') {
            return Fail("this ) closes no block");
        }
        if (!ReadWord(item.key)) {
            return Fail("expected a word starting a block, such as game ( ... )");
        }
        SkipSpace();
        if (AtEnd() || fText[fPosition] != '(') {
            return Fail("expected ( after " + Excerpt(item.key));
        }
        return ReadBlock(item, 1);
    }

    bool Failed() const { return !fReason.empty(); }
    std::size_t Line() const { return fLine; }
    const std::string& Reason() const { return fReason; }

private:
    bool AtEnd() const { return fPosition >= fText.size(); }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(fText[fPosition])) {
            fLine += fText[fPosition] == '\n';
            ++fPosition;
        }
    }

    bool Fail(std::string reason) {
        fReason = std::move(reason);
        return false;
    }

    // A bare word: anything up to a space or a parenthesis.
    bool ReadWord(std::string_view& word) {
        const std::size_t start = fPosition;
        while (!AtEnd() && !IsSpace(fText[fPosition]) && fText[fPosition] != '(' &&
               fText[fPosition] != ')' && fText[fPosition] != '"') {
            ++fPosition;
        }
        word = fText.substr(start, fPosition - start);
        return !word.empty();
    }

    // Text between double quotes, on one line: the DATs never break a name over lines, so a
    // quote left open is told where it opened rather than at the end of the file.
    bool ReadQuoted(std::string_view& text) {
        const std::size_t start = ++fPosition;
        while (!AtEnd() && fText[fPosition] != '"' && fText[fPosition] != '\n') {
            ++fPosition;
        }
        if (AtEnd() || fText[fPosition] != '"') {
            return Fail("a text in double quotes is not closed on its line");
        }
        text = fText.substr(start, fPosition - start);
        ++fPosition;
        return true;
    }

    // The pairs of a block whose '(' is at the position, up to and with its ')'.
    bool ReadBlock(Item& item, int depth) {
        if (depth > kMaxDepth) {
            return Fail("blocks are nested too deeply");
        }
        item.isBlock = true;
        const std::size_t opened = fLine;
        ++fPosition;
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                fLine = opened;
                return Fail("the block " + Excerpt(item.key) +
                            " ( opened on this line is not closed");
            }
            if (fText[fPosition] == ')') {
                ++fPosition;
                return true;
            }
            Item& pair = item.block.emplace_back();
            pair.line = fLine;
            if (!ReadWord(pair.key)) {
                return Fail("expected a key, such as name, where " +
                            std::string(1, fText[fPosition]) + " stands");
            }
            SkipSpace();
            if (AtEnd() || fText[fPosition] == ')') {
                return Fail("the key " + Excerpt(pair.key) + " has no value");
            }
            const bool read = fText[fPosition] == '('   ? ReadBlock(pair, depth + 1)
                              : fText[fPosition] == '"' ? ReadQuoted(pair.text)
                                                        : ReadWord(pair.text);
            if (!read) {
                return false;
            }
        }
    }

    std::string_view fText;
    std::size_t fPosition = 0;
    std::size_t fLine = 1;
    std::string fReason;
};

// The text of the first pair with key in block, empty without one.
std::string_view Value(const Item& block, std::string_view key) {
    for (const Item& pair : block.block) {
        if (pair.key == key && !pair.isBlock) {
            return pair.text;
        }
    }
    return {};
}

bool AddGame(const Item& game, Dat& dat, std::size_t& line, std::string& reason) {
    const std::string_view gameName = Value(game, "name");
    for (const Item& element : game.block) {
        if (element.key != "rom" || !element.isBlock) {
            continue;
        }
        const RomFields fields{Value(element, "name"), Value(element, "size"),
                               Value(element, "crc"), Value(element, "sha1"),
                               Value(element, "flags")};
        std::optional<DatRom> rom;
        if (!MakeRom(gameName, fields, rom, reason)) {
            line = element.line;
            return false;
        }
        if (rom) {
            dat.roms.push_back(std::move(*rom));
        }
    }
    return true;
}

}  // namespace

bool ParseClrMameProDat(std::string_view text, Dat& dat, std::size_t& line, std::string& reason) {
    Reader reader(text);
    Item block;
    while (reader.NextBlock(block)) {
        if (block.key == "clrmamepro") {
            dat.name = Value(block, "name");
        } else if ((block.key == "game" || block.key == "machine") &&
                   !AddGame(block, dat, line, reason)) {
            return false;
        }
    }
    if (reader.Failed()) {
        line = reader.Line();
        reason = reader.Reason();
        return false;
    }
    return true;
}
