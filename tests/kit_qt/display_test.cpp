// Without a display the program says so in one line and ends with status 1.
#include <gtest/gtest.h>

#include <Application.h>

#include <cstdlib>
#include <ostream>

namespace {

// Starts the application without a usable display and checks its exit status and what it writes to
// standard error. Each case gives the values of two environment variables, which are set inside
// the statement that EXPECT_EXIT runs in a child process, so the test program keeps its own
// environment.
struct DisplayCase {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM, or null for Qt's choice
    const char* display;   // DISPLAY, or null
    const char* message;   // the one line expected on standard error
};

void PrintTo(const DisplayCase& display, std::ostream* out) {
    *out << display.name;
}

class WithoutDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(WithoutDisplay, TheApplicationEndsWithOneLineAndStatusOne) {
    // This style runs the test program anew for the child instead of just forking it, so the child
    // does not inherit a half-copied state of other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DisplayCase& display = GetParam();
    EXPECT_EXIT(
        {
            unsetenv("WAYLAND_DISPLAY");
            for (auto [name, value] : {std::pair{"QT_QPA_PLATFORM", display.platform},
                                       std::pair{"DISPLAY", display.display}}) {
                // Null means that the variable is absent, which differs from being empty.
                if (value != nullptr) {
                    setenv(name, value, 1);
                } else {
                    unsetenv(name);
                }
            }
            BApplication app("application/x-vnd.Dravlet-kit-test");
        },
        testing::ExitedWithCode(1), display.message);
}

// The patterns are anchored at both ends and allow a newline only as the last character, so a
// second line of output fails the test.
INSTANTIATE_TEST_SUITE_P(
    Displays, WithoutDisplay,
    testing::Values(
        DisplayCase{"NoneSet", nullptr, nullptr,
                    "^[^\n]*: no display found \\(DISPLAY is not set\\)\\. Run it in a desktop "
                    "session, or use dravlet-cli for identification and transfers without a "
                    "window\\.\n$"},
        DisplayCase{"Unreachable", "xcb", ":4093",
                    "^[^\n]*: cannot open the display :4093\\. [^\n]*dravlet-cli[^\n]*\n$"}),
    [](const testing::TestParamInfo<DisplayCase>& test) { return test.param.name; });

}  // namespace
