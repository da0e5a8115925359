// The port in use: DRAVLET_PORT over the user's port setting over the default; a setting that
// names no port fails the open and names its file and line; the setting written whole or not at
// all, and removed again.
#include "portsetting.h"

#include <gtest/gtest.h>
#include <portdriver.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "file_bytes.h"
#include "port_variable.h"
#include "temp_dir.h"

namespace {

using portdriver::PortChoice;
using portdriver::PortSource;
using testsupport::ScopedPortVariable;
using testsupport::ScopedVariable;
using testsupport::TempDir;

// A configuration folder of its own, with or without a setting in it.
class Configuration {
public:
    // With no value, neither the folder nor the file is made; an empty string is different and
    // makes a file of no bytes. The stream is a temporary, so the file is flushed and closed at
    // the end of the statement, before the test body reads it.
    explicit Configuration(const std::optional<std::string>& setting = std::nullopt) {
        if (setting) {
            std::filesystem::create_directories(fHome.Path() / "dravlet");
            std::ofstream(SettingPath()) << *setting;
        }
    }
    std::string SettingPath() const { return fHome.File("dravlet/port"); }
    std::string Folder() const { return fHome.Path().string(); }

private:
    // Must stay declared above fVariable, whose initializer reads it; members are initialized in
    // order of declaration, whatever the constructor does. Both are ready before the constructor's
    // body writes the setting.
    TempDir fHome;
    ScopedVariable fVariable{"XDG_CONFIG_HOME", fHome.Path().string()};
};

struct PrecedenceCase {
    const char* name;
    const char* variable;                // nullptr: unset
    std::optional<std::string> setting;  // the file's contents, if there is one
    std::string port;
    PortSource source;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PrecedenceCase& value, std::ostream* out) {
    *out << value.name;
}

class PortPrecedence : public testing::TestWithParam<PrecedenceCase> {};

TEST_P(PortPrecedence, VariableOverSettingOverDefault) {
    Configuration configuration(GetParam().setting);
    ScopedPortVariable variable(GetParam().variable);
    PortChoice choice;
    std::string error;
    ASSERT_TRUE(portdriver::ChoosePort(choice, error)) << error;
    EXPECT_EQ(choice.port, GetParam().port);
    EXPECT_EQ(choice.source, GetParam().source);
    // The path is reported whichever source wins, even in the default case, where no file exists
    // there.
    EXPECT_EQ(choice.settingPath, configuration.SettingPath());
}

// The contents need no line end ("io:0x278"), and trailing blanks, carriage returns and empty
// lines are dropped: "sim:/tmp/c,busy=3 \r\n\n\n" gives "sim:/tmp/c,busy=3". The lambda turns the
// name into part of the test's name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Choices, PortPrecedence,
    testing::Values(
        PrecedenceCase{"VariableOverSetting", "sim:/tmp/a", "ppdev:/dev/parport1\n", "sim:/tmp/a",
                       PortSource::kVariable},
        PrecedenceCase{"Setting", nullptr, "ppdev:/dev/parport1\n", "ppdev:/dev/parport1",
                       PortSource::kSetting},
        PrecedenceCase{"EmptyVariableIsUnset", "", "io:0x278", "io:0x278", PortSource::kSetting},
        PrecedenceCase{"SettingWithBlanksAndLineEndsLeftOff", nullptr, "sim:/tmp/c,busy=3 \r\n\n\n",
                       "sim:/tmp/c,busy=3", PortSource::kSetting},
        PrecedenceCase{"Default", nullptr, std::nullopt, "ppdev:/dev/parport0",
                       PortSource::kDefault}),
    [](const auto& test) { return test.param.name; });

// XDG_CONFIG_HOME is taken only when absolute, as the XDG base directories ask; else ~/.config.
TEST(PortSettingPath, FollowsTheXdgBaseDirectories) {
    // Path strings alone are compared here, and the test creates none of these folders. HOME stays
    // set through the first two parts, so the first also shows that an absolute XDG_CONFIG_HOME
    // wins over it.
    ScopedVariable home("HOME", "/home/someone");
    {
        ScopedVariable configuration("XDG_CONFIG_HOME", "/etc/someone");
        EXPECT_EQ(portdriver::PortSettingPath(), "/etc/someone/dravlet/port");
    }
    for (const char* ignored : {"", "relative/config"}) {
        ScopedVariable configuration("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(portdriver::PortSettingPath(), "/home/someone/.config/dravlet/port") << ignored;
    }
    // With neither variable to build on, the result is an empty string, not a path relative to the
    // working folder.
    ScopedVariable noConfiguration("XDG_CONFIG_HOME", nullptr);
    ScopedVariable noHome("HOME", nullptr);
    EXPECT_EQ(portdriver::PortSettingPath(), "");
}

struct BadSetting {
    const char* name;
    std::string contents;
    // Compared as the start of what follows the path, so the message may go on after it. The
    // separator belongs to this text, because the "TooLong" message names no line.
    const char* said;  // after the file's name
};

void PrintTo(const BadSetting& value, std::ostream* out) {
    *out << value.name;
}

class BadPortSetting : public testing::TestWithParam<BadSetting> {};

// The window program and dravlet-cli open the driver device alike: a bad setting fails the open,
// and the message names the file and the line, so that the user knows what to mend.
TEST_P(BadPortSetting, FailsTheOpenNamingTheFileAndTheLine) {
    Configuration configuration(GetParam().contents);
    // Unset, since a port in the environment would win over the setting and the bad file would
    // never matter.
    ScopedPortVariable variable(nullptr);
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, EINVAL);
    const std::string message = portdriver::LastError();
    EXPECT_EQ(message.rfind("the port setting " + configuration.SettingPath() + GetParam().said, 0),
              0u)
        << message;
    PortChoice choice;
    std::string error;
    EXPECT_FALSE(portdriver::ChoosePort(choice, error));
    EXPECT_EQ(error, message);
}

// In "TwoLines" both lines are valid ports, so it is the second line itself that is refused,
// unlike the empty lines allowed after a good setting. A file of no bytes and one with a single
// blank give the same message.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadPortSetting,
    testing::Values(BadSetting{"NotAPort", "parport1\n",
                               ", line 1 (\"parport1\"): not a port; accepted forms"},
                    BadSetting{"BadOption", "sim:/tmp/c,fast\n",
                               ", line 1 (\"sim:/tmp/c,fast\"): sim: unknown option \"fast\""},
                    BadSetting{"Empty", "", ", line 1: empty"},
                    BadSetting{"BlankLine", " \n", ", line 1: empty"},
                    BadSetting{"TwoLines", "ppdev:/dev/parport0\nppdev:/dev/parport1\n",
                               ", line 2: the setting holds one line"},
                    BadSetting{"TooLong", std::string(5000, 'x'), " is longer than"}),
    [](const auto& test) { return test.param.name; });

// A plain TEST, so it does not use the fixture class of the same name; the parameterized cases run
// under "Settings/BadPortSetting" and do not clash with it.
TEST(BadPortSetting, ThatIsAFolderFailsTheOpenToo) {
    Configuration configuration;
    std::filesystem::create_directories(configuration.SettingPath());
    ScopedPortVariable variable(nullptr);
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_NE(std::string(portdriver::LastError()).find(configuration.SettingPath()),
              std::string::npos)
        << portdriver::LastError();
}

// Written into a temporary file and renamed into place: the folders are made, nothing else is
// left in them, and the setting is what the choice then reads.
TEST(PortSettingWrite, MakesTheFoldersAndLeavesOnlyTheSetting) {
    // A bare TempDir rather than Configuration, because here the configuration folder itself must
    // be missing as well, so that the write has to make both levels.
    TempDir home;
    ScopedVariable configuration("XDG_CONFIG_HOME", home.File("config"));
    ScopedPortVariable variable(nullptr);
    std::string error;
    ASSERT_TRUE(portdriver::WritePortSetting("sim:/tmp/copier,busy=2", error)) << error;
    EXPECT_EQ(testsupport::ReadLines(home.File("config/dravlet/port")),
              std::vector<std::string>{"sim:/tmp/copier,busy=2"});
    // Counts the entries, with {} as the end iterator. A temporary file left beside the setting
    // would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.File("config/dravlet")), {}),
              1);
    struct stat folder;
    ASSERT_EQ(stat(home.File("config/dravlet").c_str(), &folder), 0);
    // The mask drops the file type bits from st_mode; what remains must give access to the owner
    // alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    PortChoice choice;
    ASSERT_TRUE(portdriver::ChoosePort(choice, error)) << error;
    EXPECT_EQ(choice.port, "sim:/tmp/copier,busy=2");
    EXPECT_EQ(choice.source, PortSource::kSetting);

    // The second write meets existing folders and an existing file, and must replace the old port:
    // a line added after it would make the setting unreadable.
    ASSERT_TRUE(portdriver::WritePortSetting("ppdev:/dev/parport1", error)) << error;
    ASSERT_TRUE(portdriver::ChoosePort(choice, error)) << error;
    EXPECT_EQ(choice.port, "ppdev:/dev/parport1");

    bool removed = false;
    ASSERT_TRUE(portdriver::RemovePortSetting(removed, error)) << error;
    EXPECT_TRUE(removed);
    // Removing a setting that is not there succeeds; the flag, not the return value, tells whether
    // there was one.
    ASSERT_TRUE(portdriver::RemovePortSetting(removed, error)) << error;
    EXPECT_FALSE(removed) << "there was none the second time";
    ASSERT_TRUE(portdriver::ChoosePort(choice, error)) << error;
    EXPECT_EQ(choice.source, PortSource::kDefault);
}

// The check and the write must agree on each value. "io:0x378\r" is refused because reading drops
// a trailing carriage return, and the two-line value because a setting holds one line.
TEST(PortSettingWrite, RefusesWhatCouldNotBeReadBackAsMeant) {
    Configuration configuration;
    for (const char* port : {"parport1", "sim:relative/folder", "ppdev:parport0",
                             "sim:/tmp/a\nsim:/tmp/b", "io:0x378\r"}) {
        std::string reason;
        EXPECT_FALSE(portdriver::IsSettablePort(port, reason)) << port;
        EXPECT_FALSE(portdriver::WritePortSetting(port, reason)) << port;
        EXPECT_FALSE(std::filesystem::exists(configuration.SettingPath())) << port;
    }
}

// A setting that cannot be written says where and why, and leaves nothing behind.
TEST(PortSettingWrite, NamesTheFolderOrTheFileThatCouldNotBeWritten) {
    TempDir home;
    std::ofstream(home.File("file")) << "not a folder";
    // Renaming a plain file onto a folder fails with EISDIR, so this failure comes after the
    // folders are found in order. The other case fails earlier, with ENOTDIR, as a folder cannot
    // be made below a plain file.
    std::filesystem::create_directories(home.File("config/dravlet/port"));  // a folder in its place
    struct Failing {
        std::string configuration;
        std::string message;
    };
    const Failing failures[] = {
        {home.File("file/config"), "cannot make the folder " + home.File("file/config") +
                                       " for the port setting: " + std::strerror(ENOTDIR)},
        {home.File("config"), "cannot write the port setting " + home.File("config/dravlet/port") +
                                  ": " + std::strerror(EISDIR)},
    };
    for (const Failing& failing : failures) {
        ScopedVariable configuration("XDG_CONFIG_HOME", failing.configuration);
        std::string error;
        EXPECT_FALSE(portdriver::WritePortSetting("ppdev:/dev/parport1", error));
        EXPECT_EQ(error, failing.message);
    }
    // The one entry is the folder named "port" made above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.File("config/dravlet")), {}),
              1)
        << "no temporary file left";
}

}  // namespace
