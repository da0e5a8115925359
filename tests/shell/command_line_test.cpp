// The window program's command line: files to show, the help and version requests, and what is
// no option of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"

namespace {

// Runs ReadCommandLine() over a table of argument lists and compares the request, files and
// unknown option it returns. A row gives the arguments as typed; the test puts a program name
// before them, as main() would receive them. The row's name also becomes the name of its test, so
// it must be unique and made of letters and digits.
struct LineCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    CommandLine::Request request;
    std::vector<std::string> files;
    std::string unknownOption;
};

// Found by GoogleTest through the argument's type; a failure then prints the row's name instead of
// the bytes of the struct.
void PrintTo(const LineCase& lineCase, std::ostream* out) {
    *out << lineCase.name;
}

const LineCase kLineCases[] = {
    {"Nothing", {}, CommandLine::kOpenWindow, {}, ""},
    {"FilesInOrder", {"b.smc", "/x/a.sfc"}, CommandLine::kOpenWindow, {"b.smc", "/x/a.sfc"}, ""},
    {"HelpWins", {"game.smc", "--help"}, CommandLine::kHelp, {}, ""},
    {"Version", {"--version"}, CommandLine::kVersion, {}, ""},
    {"UnknownOption", {"game.smc", "-x"}, CommandLine::kUsageError, {}, "-x"},
    {"AfterTheEndOfOptionsEverythingIsAFile",
     {"--", "--help", "-x.smc"},
     CommandLine::kOpenWindow,
     {"--help", "-x.smc"},
     ""},
    {"ADashAloneIsAFileName", {"-"}, CommandLine::kOpenWindow, {"-"}, ""},
};

class CommandLines : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, AreReadAsTheUserMeantThem) {
    const LineCase& line = GetParam();
    std::vector<const char*> argv{"dravlet"};
    // No null pointer follows the last argument here, so the count passed below is what ends the
    // list.
    argv.insert(argv.end(), line.arguments.begin(), line.arguments.end());
    const CommandLine read = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(read.request, line.request);
    // Files are compared for an open request alone: a row such as "game.smc --help" leaves open
    // what becomes of the file already read.
    if (line.request == CommandLine::kOpenWindow) {
        EXPECT_EQ(read.files, line.files);
    }
    EXPECT_EQ(read.unknownOption, line.unknownOption);
}

INSTANTIATE_TEST_SUITE_P(Window, CommandLines, testing::ValuesIn(kLineCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
