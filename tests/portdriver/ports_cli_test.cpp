// dravlet-cli ports, --check and --use run as a user runs them: the listing as JSON over a fake
// system, the copier asked without anything sent to it, the setting that the window program and
// dravlet-cli both follow, a base of port I/O where there is no port refused, and Ctrl-C while the
// simulated copier's folder is locked by another session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <portforms.h>
#include "bare_image.h"

#include "exitstatus.h"
#include "fake_system.h"
#include "file_bytes.h"
#include "headless_panel.h"
#include "help_text.h"
#include "json_lines.h"
#include "port_variable.h"
#include "process_watch.h"
#include "program_run.h"
#include "recording_backend.h"
#include "temp_dir.h"
#include "wire.h"

namespace {

using testsupport::FakeSystem;
using testsupport::JsonLines;
using testsupport::ProgramRun;
using testsupport::ScopedPortVariable;
using testsupport::ScopedVariable;
using testsupport::TempDir;

// Runs the built dravlet-cli as a child process. The environment variables set by the tests reach
// it that way, and its exit status, standard output and standard error come back apart, so a test
// can also check on which stream something was said.
ProgramRun RunCli(const std::vector<std::string>& arguments) {
    return testsupport::RunProgram(DRAVLET_CLI, arguments);
}

// No test here reads the port setting of the user who runs it, nor a port variable of its own.
class PortsCli : public testing::Test {
protected:
    // Declared before the variable that holds its path: members are built in this order and
    // destroyed in reverse, so the folder exists for as long as XDG_CONFIG_HOME names it. Each
    // test starts with an empty folder, and so with no saved setting.
    TempDir fConfiguration;
    ScopedVariable fConfigurationVariable{"XDG_CONFIG_HOME", fConfiguration.Path().string()};
    // Null leaves DRAVLET_PORT unset, so a test that sets no port itself gets the saved setting
    // or, without one, the default.
    ScopedPortVariable fNoPort{nullptr};
};

TEST_F(PortsCli, ListsAsJsonOneObjectAPortThenTheChoice) {
    FakeSystem system;
    // Mode 0666 lets any user open the node, so can_open is true and advice is empty whoever runs
    // the test. The other values expected of objects[0] are the fake system's defaults.
    system.AddParport({.nodeMode = 0666});
    // Two I/O bases and a nested PCI path: the listing must show the last part of the path,
    // 0000:03:00.0, as the device, not the 0000:00:1c.0 above it.
    system.AddParport({.number = 1,
                       .base = 0xD010,
                       .high = 0xD000,
                       .irq = 17,
                       .device = "pci0000:00/0000:00:1c.0/0000:03:00.0",
                       .bus = "pci",
                       .driver = "parport_serial",
                       .nodeMode = 0666});
    system.AddUsbPrinter(0, "USB-Parallel Bridge");
    const ProgramRun run = RunCli({"ports", "--json"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const std::vector<nlohmann::json> objects = JsonLines(run.out);
    // Two ports, one USB printer and the choice make 4. It is an ASSERT because the lines below
    // index the list.
    ASSERT_EQ(objects.size(), 4u) << run.out;

    EXPECT_EQ(objects[0]["kind"], "parallel-port");
    EXPECT_EQ(objects[0]["name"], "parport0");
    EXPECT_EQ(objects[0]["base"], 0x378);
    EXPECT_TRUE(objects[0]["irq"].is_null());
    EXPECT_EQ(objects[0]["driver"], "parport_pc");
    EXPECT_EQ(objects[0]["can_open"], true);
    EXPECT_EQ(objects[0]["advice"], nlohmann::json::array());
    EXPECT_EQ(objects[0]["port"], "ppdev:/dev/parport0");
    // "In use" means the port Dravlet would use, not one that is busy. With no option, variable or
    // setting that is the default, parport0, the same port the choice at the end names.
    EXPECT_EQ(objects[0]["in_use"], true);

    EXPECT_EQ(objects[1]["name"], "parport1");
    EXPECT_EQ(objects[1]["base"], 0xD010);
    EXPECT_EQ(objects[1]["high_base"], 0xD000);
    EXPECT_EQ(objects[1]["irq"], 17);
    EXPECT_EQ(objects[1]["driver"], "parport_serial");
    EXPECT_EQ(objects[1]["device"], "0000:03:00.0");
    EXPECT_EQ(objects[1]["pci"], true);
    EXPECT_EQ(objects[1]["in_use"], false);

    EXPECT_EQ(objects[2]["kind"], "usb-printer");
    EXPECT_EQ(objects[2]["node"], "/dev/usb/lp0");
    EXPECT_EQ(objects[2]["product"], "USB-Parallel Bridge");
    ASSERT_EQ(objects[2]["advice"].size(), 1u);
    EXPECT_NE(objects[2]["advice"][0].get<std::string>().find("cannot drive a copier"),
              std::string::npos);

    // The whole object is compared, so an added or missing key fails too. The setting's path is
    // given even though nothing has written that file yet.
    EXPECT_EQ(objects[3], (nlohmann::json{{"kind", "choice"},
                                          {"port", "ppdev:/dev/parport0"},
                                          {"from", "default"},
                                          {"setting", fConfiguration.File("dravlet/port")}}));
}

// Text that is not UTF-8 wherever the listing takes text from: each line is still valid JSON,
// with the stray byte replaced by U+FFFD.
struct NotUtf8 {
    const char* what;
    // A plain function pointer, so the table's lambdas capture nothing. The variable goes into an
    // optional owned by the test because it must stay set after arrange returns, until the program
    // has run.
    void (*arrange)(FakeSystem& system, const TempDir& folder,
                    std::optional<ScopedVariable>& variable);
};

const NotUtf8 kNotUtf8[] = {
    {"PortVariable",
     [](FakeSystem& system, const TempDir& folder, std::optional<ScopedVariable>& variable) {
         system.AddParport({});
         // The byte 0xFF occurs nowhere in valid UTF-8. Inside a sim: path it reaches the listing
         // through the name of the chosen port.
         variable.emplace("DRAVLET_PORT", ("sim:" + folder.File("copier\xff")).c_str());
     }},
    {"ConfigurationFolder",
     [](FakeSystem& system, const TempDir& folder, std::optional<ScopedVariable>& variable) {
         system.AddParport({});
         // This hides the fixture's XDG_CONFIG_HOME for one test. The stray byte then shows up in
         // the path of the setting, which the choice prints although no such file exists.
         variable.emplace("XDG_CONFIG_HOME", folder.File("config\xfe").c_str());
     }},
    {"GroupName",
     [](FakeSystem& system, const TempDir&, std::optional<ScopedVariable>&) {
         system.AddParport({});
         system.NameOwnGroup("lp\xff");
     }},
    {"ModesFile",
     [](FakeSystem& system, const TempDir&, std::optional<ScopedVariable>&) {
         // 0xC3 begins a two-byte UTF-8 sequence, and here the text ends before the second byte: a
         // truncated character rather than an impossible byte.
         system.AddParport({.modes = "PCSPP,\xc3"});
     }},
};

class PortsNotUtf8 : public PortsCli, public testing::WithParamInterface<NotUtf8> {};

TEST_P(PortsNotUtf8, ListsValidJson) {
    FakeSystem system;
    const TempDir folder;
    // Declared after the folder, so it is destroyed first and the variable never names a folder
    // that is gone.
    std::optional<ScopedVariable> variable;
    GetParam().arrange(system, folder, variable);
    const ProgramRun run = RunCli({"ports", "--json"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "");
    // Each case adds one parallel port, and the choice follows it, hence at least 2 objects.
    EXPECT_GE(JsonLines(run.out).size(), 2u) << run.out;
    // These three bytes are U+FFFD in UTF-8. Without this check a listing that silently dropped
    // the stray byte would pass as well, since it would still be valid JSON.
    EXPECT_NE(run.out.find("\xef\xbf\xbd"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Texts, PortsNotUtf8, testing::ValuesIn(kNotUtf8),
                         [](const testing::TestParamInfo<NotUtf8>& test) {
                             return std::string(test.param.what);
                         });

// The forms of a port's name are written once: the help, the listing and the refusal of a name
// that names no port all show that one list.
TEST_F(PortsCli, ShowsTheFormsOfAPortsNameFromTheOneList) {
    // Never used by name: while it lives, the programs run below see its empty system instead of
    // the machine's own ports.
    FakeSystem system;
    ProgramRun help = RunCli({"--help"});
    // The help wraps its lines, so a form and its meaning may be split by a line break. They are
    // joined again before the search.
    help.out = testsupport::Unwrapped(help.out);
    const ProgramRun listed = RunCli({"ports"});
    const ProgramRun refused = RunCli({"ports", "--use", "parport1"});
    for (const portdriver::PortForm& form : portdriver::kPortForms) {
        const std::string described = std::string(form.form) + " (" + form.meaning + ")";
        EXPECT_NE(help.out.find(described), std::string::npos) << described << "\n" << help.out;
        EXPECT_NE(refused.err.find(described), std::string::npos) << described << "\n"
                                                                  << refused.err;
        // The listing gives each form a line of its own, "  FORM - MEANING", where the help and
        // the refusal write "FORM (MEANING)" in running text. Both layouts must take their words
        // from kPortForms.
        EXPECT_NE(listed.out.find(std::string("  ") + form.form + " - " + form.meaning + "\n"),
                  std::string::npos)
            << form.form << "\n"
            << listed.out;
    }
}

TEST_F(PortsCli, ListsNoPortWithWhatToCheck) {
    FakeSystem system;
    const ProgramRun run = RunCli({"ports"});
    // Finding no port is a valid answer of the listing, not a failure, so the status is still that
    // of success.
    EXPECT_EQ(run.status, kExitDone);
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the sentence.
    EXPECT_EQ(run.out.rfind("No parallel port: the system shows none.\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("sudo modprobe parport_pc ppdev"), std::string::npos) << run.out;
}

struct CheckCase {
    const char* name;
    // Starts with a comma unless empty, because it is appended to the port's name: ",busy=3" gives
    // "sim:FOLDER,requests,busy=3".
    const char* options;  // of the simulated copier
    int status;
    // The full output expected, with the word PORT where the port's name belongs, since the folder
    // is known only at run time.
    const char* said;
};

void PrintTo(const CheckCase& value, std::ostream* out) {
    *out << value.name;
}

class PortsCheck : public PortsCli, public testing::WithParamInterface<CheckCase> {};

// The status register is read, nothing is written: the simulated copier's record of the session
// holds status readings only, and no byte was latched.
TEST_P(PortsCheck, TellsAReadyCopierFromOneThatDoesNotAnswer) {
    TempDir copier;
    const std::string port = "sim:" + copier.Path().string() + ",requests" + GetParam().options;
    std::string said = GetParam().said;
    // Replaces the first PORT only. Each text in the table must contain one: otherwise find
    // returns npos and replace throws.
    said.replace(said.find("PORT"), 4, port);
    // Both rounds use the same copier folder. The checks on the log hold in the second round only
    // if a session starts requests.log anew, as an earlier session's "close" in the middle would
    // fail the loop below.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "ports --check PORT" : "ports --check on the port DRAVLET_PORT names");
        std::optional<ScopedPortVariable> variable;
        if (!named) {
            variable.emplace(port);
        }
        const ProgramRun run =
            named ? RunCli({"ports", "--check", port}) : RunCli({"ports", "--check"});
        EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
        EXPECT_EQ(run.out, said);
        const std::vector<std::string> requests =
            testsupport::ReadLines(copier.File("requests.log"));
        // The shortest valid session is open, one status reading, close. This also guards front,
        // back and the loop's bounds.
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests.front(), "open");
        EXPECT_EQ(requests.back(), "close");
        for (size_t i = 1; i + 1 < requests.size(); ++i) {
            // 0x379 is the status register, one above the usual base 0x378. Only the first 7
            // characters are compared, so the value that was read does not matter.
            EXPECT_EQ(requests[i].substr(0, 7), "r 0x379")
                << "not a status reading: " << requests[i];
        }
        EXPECT_EQ(testsupport::ReadBytes(copier.File("wire.bin")), wire::Bytes{});
    }
}

// The same text and status serve a copier that stays busy and one that is dead: in either case the
// check has merely seen no ready status, so it names the things the user can look at.
const char* const kNoAnswer =
    "Nothing answers ready on PORT: is the copier on, showing its menu, and the cable in?\n";

// A copier busy for a moment must still be reported ready, and one busy for very long must not
// hang the command: the check keeps reading the status for a while, then gives up.
INSTANTIATE_TEST_SUITE_P(
    Copiers, PortsCheck,
    testing::Values(CheckCase{"Ready", "", kExitDone, "The copier on PORT is ready.\n"},
                    CheckCase{"BusyAMoment", ",busy=3", kExitDone,
                              "The copier on PORT is ready.\n"},
                    CheckCase{"NeverReady", ",busy=100000", kExitCopierNotReady, kNoAnswer},
                    CheckCase{"Dead", ",dead", kExitCopierNotReady, kNoAnswer},
                    CheckCase{"DeadAfterNothing", ",dead-after=0", kExitCopierNotReady, kNoAnswer}),
    [](const auto& test) { return test.param.name; });

// Two kinds of failure are kept apart. A well-formed name whose device is missing is a port that
// did not open, told on standard output; a name of no accepted form is a usage error, told on
// standard error.
TEST_F(PortsCli, CheckSaysWhyAPortCannotBeOpened) {
    TempDir folder;
    const std::string device = folder.File("parport5");
    const ProgramRun missing = RunCli({"ports", "--check", "ppdev:" + device});
    EXPECT_EQ(missing.status, kExitPortNotOpened);
    EXPECT_EQ(missing.out.rfind("The copier cannot be reached: cannot open parallel port " +
                                    device + ": No such file or directory; no such port",
                                0),
              0u)
        << missing.out;

    const ProgramRun bad = RunCli({"ports", "--check", "parport5"});
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_NE(bad.err.find("\"parport5\": not a port; accepted forms: ppdev:PATH"),
              std::string::npos)
        << bad.err;
}

// A base of port I/O that the system lists no parallel port at is refused before any access: a
// check there reads nothing (and the user, even root, is told the bases there are).
TEST_F(PortsCli, RefusesPortIoWhereTheSystemListsNoParallelPort) {
    FakeSystem system;
    system.AddParport({});
    // The fake system's one port is at 0x378, so 0x1230 is well formed but matches nothing listed.
    // The refusal therefore carries the status of an unopened port, not that of a usage error.
    const ProgramRun run = RunCli({"ports", "--check", "io:0x1230"});
    EXPECT_EQ(run.status, kExitPortNotOpened);
    EXPECT_NE(run.out.find("no parallel port at I/O base 0x1230: the system lists parallel ports "
                           "at 0x378 only"),
              std::string::npos)
        << run.out;
}

// ports --use makes the port of dravlet-cli and of the window program (the panel's copier
// actions, as the window runs them) with DRAVLET_PORT unset; DRAVLET_PORT still comes first;
// --use default goes back to the default.
TEST_F(PortsCli, UseMakesThePortOfBothProgramsUntilDefault) {
    TempDir copier, other;
    const std::string port = "sim:" + copier.Path().string();
    const ProgramRun use = RunCli({"ports", "--use", port});
    ASSERT_EQ(use.status, kExitDone) << use.err;
    const std::string setting = fConfiguration.File("dravlet/port");
    EXPECT_EQ(use.out, "Dravlet uses " + port + " from now on: written to " + setting + ".\n");
    EXPECT_EQ(testsupport::ReadLines(setting), std::vector<std::string>{port});

    const wire::Bytes unlock = wire::Builder().Sub(0, 0, 0, 0).Get();
    EXPECT_EQ(RunCli({"unlock"}).status, kExitDone);
    EXPECT_EQ(testsupport::ReadBytes(copier.File("wire.bin")), unlock) << "dravlet-cli";
    // Removed so that the same bytes found below can come only from the panel, not from the
    // command before it.
    std::filesystem::remove(copier.File("wire.bin"));
    {
        // The panel runs inside the test process, not as a child. It finds the port through the
        // same XDG_CONFIG_HOME, which the fixture set for this process.
        testsupport::RecordingBackend backend;
        HeadlessPanel panel;
        panel.View().Unlock();
        EXPECT_EQ(panel.View().link.Result(), kLinkDone);
    }
    EXPECT_EQ(testsupport::ReadBytes(copier.File("wire.bin")), unlock) << "the window program";

    const ProgramRun listed = RunCli({"ports"});
    EXPECT_NE(listed.out.find("\nDravlet uses " + port + ", the setting in " + setting +
                              "; dravlet-cli ports --use PORT chooses another.\n"),
              std::string::npos)
        << listed.out;
    {
        // Limited to this block: the variable would otherwise still outrank the setting. The bytes
        // must arrive in the second folder, which the setting does not name.
        ScopedPortVariable variable("sim:" + other.Path().string());
        EXPECT_EQ(RunCli({"unlock"}).status, kExitDone);
        EXPECT_EQ(testsupport::ReadBytes(other.File("wire.bin")), unlock) << "DRAVLET_PORT first";
    }

    const ProgramRun back = RunCli({"ports", "--use", "default"});
    EXPECT_EQ(back.status, kExitDone);
    EXPECT_EQ(back.out, "Dravlet uses the default port, ppdev:/dev/parport0: the setting " +
                            setting + " is removed.\n");
    EXPECT_FALSE(std::filesystem::exists(setting));
    // The dravlet folder itself must remain, since directory_iterator throws on a missing one, but
    // it must be empty, so a leftover temporary file is caught.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(fConfiguration.File("dravlet")), {}), 0)
        << "nothing left beside the setting";
}

TEST_F(PortsCli, UseRefusesANameThatNamesNoPortAndWritesNothing) {
    // The first name has no accepted form. The second has the sim: form but a relative folder,
    // which would mean a different place for each directory a program is started in.
    for (const char* port : {"parport1", "sim:relative/folder"}) {
        const ProgramRun run = RunCli({"ports", "--use", port});
        EXPECT_EQ(run.status, kExitUsage) << port;
        EXPECT_NE(run.err.find(std::string("\"") + port + "\""), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(fConfiguration.File("dravlet/port"))) << port;
    }
}

struct UseRefusal {
    const char* name;
    std::string port;   // "TMP" stands for a folder of the test's own
    std::string saved;  // what --force saves
    const char* said;   // in the refusal
};

void PrintTo(const UseRefusal& value, std::ostream* out) {
    *out << value.name;
}

class PortsUse : public PortsCli, public testing::WithParamInterface<UseRefusal> {
protected:
    // The table is built before any test has a folder, so its texts carry TMP, which is replaced
    // here: "ppdev:TMP/parport9" becomes "ppdev:" plus the folder's path plus "/parport9".
    std::string InFolder(std::string text) const {
        for (std::size_t at = text.find("TMP"); at != std::string::npos; at = text.find("TMP")) {
            text.replace(at, 3, fFolder.Path().string());
        }
        return text;
    }
    TempDir fFolder;
};

// A port that the next copier action could not open is not saved (exit 3, the reason said),
// unless --force asks; a device path alone is taken as ppdev: on it.
TEST_P(PortsUse, RefusesWhatAnOpenWouldRefuseAndForceSavesIt) {
    testsupport::WriteBytes(fFolder.File("file"), {'x'});
    const std::string port = InFolder(GetParam().port), saved = InFolder(GetParam().saved);
    const std::string setting = fConfiguration.File("dravlet/port");
    const ProgramRun refused = RunCli({"ports", "--use", port});
    EXPECT_EQ(refused.status, kExitPortNotOpened) << refused.err;
    EXPECT_NE(refused.err.find(InFolder(GetParam().said)), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("It is not saved (--force saves it all the same)."),
              std::string::npos)
        << refused.err;
    // Checked before the forced run, so the setting read at the end can only have been written by
    // --force.
    EXPECT_FALSE(std::filesystem::exists(setting));

    const ProgramRun forced = RunCli({"ports", "--use", port, "--force"});
    EXPECT_EQ(forced.status, kExitDone) << forced.err;
    // The warning and the file both use the completed name: for the bare path TMP/parport9, that
    // is ppdev:TMP/parport9.
    EXPECT_NE(forced.err.find("warning: " + saved + " cannot be used now: "), std::string::npos)
        << forced.err;
    EXPECT_EQ(testsupport::ReadLines(setting), std::vector<std::string>{saved});
}

// The cases fail at different points: a missing node, a node that is no device, a device of the
// wrong major number, a missing simulation folder, and an I/O base with no port.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortsUse,
    testing::Values(UseRefusal{"NoSuchDevice", "ppdev:TMP/parport9", "ppdev:TMP/parport9",
                               "No such file or directory; no such port (load the ppdev module"},
                    UseRefusal{"BareDevicePath", "TMP/parport9", "ppdev:TMP/parport9",
                               "cannot open parallel port TMP/parport9"},
                    UseRefusal{"RegularFile", "TMP/file", "ppdev:TMP/file", "is no ppdev device"},
                    UseRefusal{"DeviceOfAnotherKind", "/dev/null", "ppdev:/dev/null",
                               "/dev/null is no ppdev device (a character device of major 99"},
                    UseRefusal{"NoSimFolder", "sim:TMP/none", "sim:TMP/none",
                               "cannot use directory TMP/none for its files"},
                    UseRefusal{"IoBaseOfNoPort", "io:0x999", "io:0x999",
                               "no parallel port at I/O base 0x999"}),
    [](const auto& test) { return test.param.name; });

struct PortOptionCase {
    const char* name;
    std::vector<std::string> arguments;  // "--port" is followed by the option's folder
    bool variable;                       // DRAVLET_PORT names a folder of its own
    const char* reached;                 // "option", "variable" or "setting"
};

void PrintTo(const PortOptionCase& value, std::ostream* out) {
    *out << value.name;
}

class PortOption : public PortsCli, public testing::WithParamInterface<PortOptionCase> {};

// --port comes before DRAVLET_PORT, which comes before the setting, in every copier command.
TEST_P(PortOption, ComesBeforeTheVariableAndTheSetting) {
    // One folder for each source of the port, so the folder that receives a session shows which
    // source won.
    TempDir option, variable, setting, images;
    const std::string image = images.File("GAME.SWC");
    testsupport::WriteBytes(image, copiertest::CopierFile(4, 0x0C));
    // Saved in each case, so the option and the variable have to win against a setting that really
    // exists.
    ASSERT_EQ(RunCli({"ports", "--use", "sim:" + setting.Path().string()}).status, kExitDone);
    std::optional<ScopedPortVariable> named;
    if (GetParam().variable) {
        named.emplace("sim:" + variable.Path().string());
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        // For example, {"transfer", "--port", "IMAGE"} becomes transfer --port sim:OPTIONFOLDER
        // IMAGEFILE, with the folder inserted right after its option.
        arguments.push_back(argument == "IMAGE" ? image : argument);
        if (argument == "--port") {
            arguments.push_back("sim:" + option.Path().string());
        }
    }
    const ProgramRun run = RunCli(arguments);
    EXPECT_EQ(run.status, kExitDone) << run.out << run.err;
    const std::string reached = GetParam().reached;
    // A reference to one of the three folders, not a copy: the loop below recognizes the expected
    // one by its address.
    const TempDir& expected = reached == "option"     ? option
                              : reached == "variable" ? variable
                                                      : setting;
    for (const TempDir* folder : {&option, &variable, &setting}) {
        // wire.bin must exist in the expected folder and in neither of the others. This works for
        // ports --check too, though it sends nothing: a session there leaves the file behind
        // empty.
        EXPECT_EQ(std::filesystem::exists(folder->File("wire.bin")), folder == &expected)
            << folder->Path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortOption,
    testing::Values(
        PortOptionCase{"TransferOverAll", {"transfer", "--port", "IMAGE"}, true, "option"},
        PortOptionCase{"UnlockOverAll", {"unlock", "--port"}, true, "option"},
        PortOptionCase{"RunCartOverTheSetting", {"run-cart", "--port"}, false, "option"},
        PortOptionCase{"CheckOverAll", {"ports", "--check", "--port"}, true, "option"},
        PortOptionCase{"VariableWithout", {"unlock"}, true, "variable"},
        PortOptionCase{"SettingWithout", {"unlock"}, false, "setting"}),
    [](const auto& test) { return test.param.name; });

// The listing's last line, and its JSON, say where the port came from.
TEST_F(PortsCli, ListingSaysThePortCameFromTheOption) {
    TempDir copier;
    const std::string port = "sim:" + copier.Path().string();
    // A valid name that must lose to --port.
    ScopedPortVariable variable("sim:/elsewhere");
    const ProgramRun text = RunCli({"ports", "--port", port});
    EXPECT_TRUE(text.out.ends_with("\nDravlet uses " + port + ", from --port.\n")) << text.out;
    const ProgramRun json = RunCli({"ports", "--json", "--port", port});
    const nlohmann::json choice = JsonLines(json.out).back();
    EXPECT_EQ(choice["from"], "--port");
    EXPECT_EQ(choice["port"], port);
    // A bad name on the command line is a usage error, unlike the same name in the setting file,
    // which counts as a port that cannot be opened.
    const ProgramRun wrong = RunCli({"unlock", "--port", "lpt1"});
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_NE(wrong.err.find("\"lpt1\": not a port"), std::string::npos) << wrong.err;
    // --use and --port each name a port, so giving both is refused, even when they name the same
    // one.
    const ProgramRun both = RunCli({"ports", "--use", port, "--port", port});
    EXPECT_EQ(both.status, kExitUsage) << both.err;
}

// A bad line in the setting is an open failure of every copier command, naming the file and line.
TEST_F(PortsCli, ABadSettingFailsTheCopierCommandsNamingTheFileAndLine) {
    std::filesystem::create_directories(fConfiguration.File("dravlet"));
    // Written directly, because ports --use would refuse lpt1 and never save it.
    testsupport::WriteBytes(fConfiguration.File("dravlet/port"), {'l', 'p', 't', '1', '\n'});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"unlock"}, std::vector<std::string>{"ports", "--check"}}) {
        const ProgramRun run = RunCli(command);
        EXPECT_EQ(run.status, kExitPortNotOpened) << command[0];
        EXPECT_NE(run.out.find("the port setting " + fConfiguration.File("dravlet/port") +
                               ", line 1 (\"lpt1\"): not a port"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\"dravlet-cli ports --use PORT\" writes the port setting anew"),
                  std::string::npos)
            << run.out;
    }
}

// The simulated copier waits up to 5 seconds for another session's lock on its folder; Ctrl-C
// must end that wait at once, as it ends an upload, with the status of the signal.
TEST_F(PortsCli, CtrlCEndsTheWaitForABusySimulatedCopierAtOnce) {
    TempDir copier, images;
    const std::string image = images.File("GAME.SWC");
    testsupport::WriteBytes(image, copiertest::CopierFile(2, 0x0C));
    // A flock lock belongs to the open file description, so the child's own open of the folder
    // conflicts with it. O_CLOEXEC keeps this descriptor out of dravlet-cli: inherited, it would
    // share the lock and make the folder look opened by the child.
    const int folder = open(copier.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);  // another session holds it
    ScopedPortVariable port("sim:" + copier.Path().string());

    testsupport::ChildProgram transfer(DRAVLET_CLI, {"transfer", image});
    // Its session opens the folder, then waits for the lock on it.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        // Both conditions are needed. Between fork and exec the child still has a copy of the
        // test's descriptor, so an open folder counts only once the process is running
        // dravlet-cli.
        return testsupport::Runs(transfer.Pid(), DRAVLET_CLI) &&
               testsupport::HoldsOpen(transfer.Pid(), copier.Path());
    })) << "the transfer never opened the simulated copier's folder";
    const auto interrupted = std::chrono::steady_clock::now();
    kill(transfer.Pid(), SIGINT);
    // The lock is held until the child has ended, so the wait cannot have ended by getting the
    // lock.
    const ProgramRun run = transfer.Wait();
    const auto waited = std::chrono::steady_clock::now() - interrupted;
    close(folder);

    EXPECT_EQ(run.status, kExitSignalBase + SIGINT) << run.out << run.err;
    // Two seconds leave room for a slow machine yet stay well below the 5 second wait, so a
    // transfer that merely timed out fails here.
    EXPECT_LT(waited, std::chrono::seconds(2)) << "the wait went on after Ctrl-C";
    EXPECT_NE(run.out.find("The copier action was interrupted while it waited for the port: "
                           "nothing was sent to the copier."),
              std::string::npos)
        << run.out;
    // Even an empty wire.bin would show that a session had begun, so the file must not exist at
    // all.
    EXPECT_FALSE(std::filesystem::exists(copier.File("wire.bin")));
}

}  // namespace
