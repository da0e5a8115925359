// One JSON object on one line, written key by key into a buffer that serves every line: what
// dravlet-cli prints as JSON is written through this one writer, so that no text of any kind (a
// file's name, a port's, a group's) can make a line that is not valid JSON. The bytes
// are those nlohmann::json's compact dump gives for the same object (UTF-8 kept as it is, invalid
// UTF-8 replaced by U+FFFD), without building the object first: text that is plain ASCII, all
// that a report holds but for the odd title or path, is escaped here at once, and the library
// itself writes the rest.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class JsonLine {
public:
    // Starts a new line with the object's opening brace; what was written before is gone.
    void Begin();
    // A key is one of the program's own names: plain ASCII that needs no escape.
    void Key(std::string_view key);
    void String(std::string_view value);
    void Integer(long long value);
    void Number(double value);
    void Bool(bool value);
    void Null();
    // An object as the value of the key just written (or as an element of an array), up to its
    // EndObject.
    void BeginObject();
    void EndObject();
    // An array as the value of the key just written: the values written up to its EndArray are
    // its elements.
    void BeginArray();
    void EndArray();
    // Closes the object and gives the line, without its newline, valid up to the next Begin.
    std::string_view End();

private:
    void Append(const char* bytes, std::size_t count);
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(char c) { Append(&c, 1); }
    void Grow(std::size_t count);
    // The comma before a value that follows another in an array.
    void Separate();
    char* Room(std::size_t count);
    bool AppendAsciiString(std::string_view text);
    static char* WriteEscape(char* out, char c);

    // The line so far: a buffer of its own rather than a std::string, as a report is many short
    // pieces and each append should cost no more than its copy.
    std::unique_ptr<char[]> fData;
    std::size_t fSize = 0;
    std::size_t fCapacity = 0;
    bool fAfterValue = false;

    // The library's text of the numbers met last: a batch holds only a few sizes of image.
    struct NumberText {
        double value;
        std::string text;
    };
    std::array<NumberText, 8> fNumbers{};
    std::size_t fNumbersKept = 0;
    std::size_t fNextNumber = 0;
};
