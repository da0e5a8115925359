// The built window program asked only for its help or version, or given an option it does not
// know: it answers and ends without opening a window, so it runs where there is no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "file_bytes.h"

namespace {

struct Answer {
    int status = -1;
    std::string out;
};

// Runs dravlet with the arguments where no display can be reached; standard error joins
// standard output.
Answer RunWindowProgram(const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                std::string(DRAVLET_WINDOW) + " " + arguments + " 2>&1";
    Answer answer;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return answer;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        answer.out.append(buffer, got);
    }
    const int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

TEST(WindowProgramCommandLine, HelpAndVersionPrintAndEndWithoutAWindow) {
    const Answer help = RunWindowProgram("--help");
    EXPECT_EQ(help.status, 0) << help.out;
    EXPECT_EQ(help.out.rfind("Usage: dravlet [FILE]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    const Answer version = RunWindowProgram("--version");
    EXPECT_EQ(version.status, 0) << version.out;
    EXPECT_EQ(version.out, "dravlet " DRAVLET_VERSION "\n");

    const Answer unknown = RunWindowProgram("--bogus game.smc");
    EXPECT_EQ(unknown.status, 2) << unknown.out;
    EXPECT_EQ(unknown.out, "dravlet: unknown option '--bogus' (try dravlet --help)\n");

    // The same place without those: the program tries for its window, and says it cannot.
    const Answer window = RunWindowProgram("game.smc");
    EXPECT_EQ(window.status, 1) << window.out;
    EXPECT_NE(window.out.find("no display found"), std::string::npos) << window.out;
}

// The manual page names every option the help does (the page is written by hand, the help is
// the program's).
TEST(WindowProgramCommandLine, ManualPageNamesEveryOptionOfTheHelp) {
    const Answer help = RunWindowProgram("--help");
    const std::string page = testsupport::ReadText(DRAVLET_WINDOW_MANUAL);
    ASSERT_FALSE(page.empty()) << DRAVLET_WINDOW_MANUAL;
    int options = 0;
    for (std::size_t at = help.out.find("  --"); at != std::string::npos;
         at = help.out.find("  --", at + 1)) {
        const std::size_t end = help.out.find(' ', at + 2);
        const std::string option = help.out.substr(at + 4, end - at - 4);
        EXPECT_NE(page.find(".B \\-\\-" + option), std::string::npos) << "--" << option;
        ++options;
    }
    EXPECT_GE(options, 2) << help.out;
}

}  // namespace
