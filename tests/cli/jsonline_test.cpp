// dravlet-cli's JSON lines against nlohmann::json's own compact dump of the same objects: the
// report's lines must not change by a byte for being written straight into a buffer.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "jsonline.h"

namespace {

std::string LibraryLine(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(JsonLine, StringsAreEscapedAsTheLibraryEscapesThem) {
    const std::vector<std::string> texts = {
        "",
        "plain text longer than one word of eight",
        "Velk Super NES cartridge identification\nPart of Dravlet\n (NTSC)\n",
        std::string("\b\t\n\f\r\"\\/\x01\x1f\x7f", 12),
        std::string("nul\0inside", 10),
        // An escape at every place of an eight-byte word, and just past one.
        "1234567\"",
        "12345678\\",
        "\x02"
        "2345678",
        "abcdefghijklmno\x1b",
        // UTF-8, valid and not: the katakana of a title, a lone 0xFF, a cut sequence.
        "\xef\xbd\xb1\xef\xbd\xb2 TITLE",
        "bad\xff"
        "utf8 path.sfc",
        "cut \xe3\x81",
    };
    JsonLine line;
    for (const std::string& text : texts) {
        line.Begin();
        line.Key("value");
        line.String(text);
        EXPECT_EQ(line.End(), LibraryLine({{"value", text}})) << text;
    }
}

// Arrays as ports --json writes them: empty, of texts (one of them not UTF-8), and beside
// objects and other values.
TEST(JsonLine, ArraysAreTheLibrarys) {
    JsonLine line;
    line.Begin();
    line.Key("kind");
    line.String("parallel-port");
    line.Key("shared_with");
    line.BeginArray();
    line.EndArray();
    line.Key("advice");
    line.BeginArray();
    line.String("first");
    line.String("second \xff");
    line.BeginObject();
    line.Key("in");
    line.Null();
    line.EndObject();
    line.Integer(888);
    line.EndArray();
    line.Key("in_use");
    line.Bool(false);
    const nlohmann::ordered_json expected = {
        {"kind", "parallel-port"},
        {"shared_with", nlohmann::ordered_json::array()},
        {"advice", {"first", "second \xff", {{"in", nullptr}}, 888}},
        {"in_use", false}};
    EXPECT_EQ(line.End(), LibraryLine(expected));
}

TEST(JsonLine, NumbersNestingAndOrderAreTheLibrarys) {
    // More distinct numbers than the line keeps the text of, then the first ones again.
    const std::vector<double> numbers = {8.0, -212.0 / 131072, 0.25, 1e-7, 1e20, 0.1, -0.0, 0.0,
                                         3.5, 12.75,           8.0,  -0.0};
    JsonLine line;
    for (const double number : numbers) {
        line.Begin();
        line.Key("path");
        line.String("a.sfc");
        line.Key("labels");
        line.BeginObject();
        line.Key("Size");
        line.String("8 Mbit");
        line.Key("Battery Ram");
        line.String("64 Kbit");
        line.EndObject();
        line.Key("min");
        line.Integer(std::numeric_limits<long long>::min());
        line.Key("max");
        line.Integer(std::numeric_limits<long long>::max());
        line.Key("filembit");
        line.Number(number);
        line.Key("verify");
        line.BeginObject();
        line.Key("good");
        line.Bool(true);
        line.Key("agrees");
        line.Bool(false);
        line.EndObject();

        const nlohmann::ordered_json expected = {
            {"path", "a.sfc"},
            {"labels", {{"Size", "8 Mbit"}, {"Battery Ram", "64 Kbit"}}},
            {"min", std::numeric_limits<long long>::min()},
            {"max", std::numeric_limits<long long>::max()},
            {"filembit", number},
            {"verify", {{"good", true}, {"agrees", false}}}};
        EXPECT_EQ(line.End(), LibraryLine(expected)) << number;
    }
}

}  // namespace
