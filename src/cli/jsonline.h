// One JSON object on one line, written key by key into a buffer that serves every line. The bytes
// are those nlohmann::json's compact dump gives for the same object (UTF-8 kept as it is, invalid
// UTF-8 replaced by U+FFFD), without building the object first: text that is plain ASCII, all
// that a report holds but for the odd title or path, is escaped here at once, and the library
// itself writes the rest.
#pragma once

#include <string>
#include <string_view>

class JsonLine {
public:
    // Starts a new line with the object's opening brace; what was written before is gone.
    void Begin();
    void Key(std::string_view key);
    void String(std::string_view value);
    void Integer(long long value);
    void Number(double value);
    void Bool(bool value);
    // An object as the value of the key just written, up to its EndObject.
    void BeginObject();
    void EndObject();
    // Closes the object and gives the line, without its newline.
    const std::string& End();

private:
    void Separate();

    std::string fText;
    bool fAfterValue = false;
};
