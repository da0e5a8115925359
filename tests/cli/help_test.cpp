// dravlet-cli's help as a reader meets it: each subcommand's short, with its options and two
// examples from the subcommand's table; a missing argument answered with the usage line; and the
// manual page, written from the same parser, keeping every detail the help leaves out.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_run.h"
#include "commands.h"
#include "dravletcli.h"
#include "program_run.h"
#include "standardoutput.h"

namespace {

// Runs dravlet-cli and the manual-page program and holds their text against the table that
// Subcommands() gives. The SubcommandHelp tests take each entry of that table in turn: the first
// compares the printed help with it and with a parser built inside the test, the second looks for
// the entry's details, statuses and examples on the manual page. Page searches go through InTroff,
// since the page spells hyphens differently. The MissingArguments tests pair argument lists with
// the exact error text expected, and the remaining tests pin fixed wording.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text closed by a newline becomes a line: "a\n\nb" gives "a" and an empty line, and "b"
    // is dropped. A caller whose text may lack the last newline has to add one.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// EXPECT rather than ASSERT, because googletest's ASSERT macros can't be used in a function that
// returns a value. After a failed run the test is marked failed and goes on with whatever was
// printed.
std::string ManualPage() {
    const testsupport::ProgramRun page = testsupport::RunProgram(DRAVLET_CLI_MANUAL, {});
    EXPECT_EQ(page.status, 0) << page.err;
    return page.out;
}

// Text as the manual page's troff writes it.
std::string InTroff(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A hyphen alone is changed, so "dravlet-cli" becomes "dravlet\-cli"; other troff escapes
        // are not handled.
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return out;
}

class SubcommandHelp : public testing::TestWithParam<const Subcommand*> {};

TEST_P(SubcommandHelp, IsShortWithEachOptionAndTwoExamples) {
    const Subcommand& command = *GetParam();
    const clitest::Outcome help = clitest::RunProgram({command.name, "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::vector<std::string> lines = Lines(help.out);
    // At most 24 lines pass.
    EXPECT_LT(lines.size(), 25u) << help.out;

    // Without the heading, find gives the end and the distance is 0, so the assertion below stops
    // the test before examples[1] to examples[3] are read.
    const auto examples = std::find(lines.begin(), lines.end(), "Examples:");
    // The heading, the two examples, and after them no third.
    ASSERT_GE(std::distance(examples, lines.end()), 4) << help.out;
    // A third example would be indented by two spaces like the first two. For info, the line here
    // is the one that begins "Exit status:".
    EXPECT_FALSE(examples[3].starts_with("  ")) << help.out;
    for (std::size_t i = 0; i < 2; ++i) {
        // The heading is at examples[0], hence the 1 + i. The subcommand's table entry needs at
        // least two examples for this.
        EXPECT_EQ(examples[1 + i], std::string("  ") + command.examples[i].line) << help.out;
        // Each an example of this subcommand, which it names first.
        const std::string named = std::string("  dravlet-cli ") + command.name;
        // The name must end the line or be followed by a space, so that a longer name which merely
        // begins with this one doesn't count.
        EXPECT_TRUE(examples[1 + i] == named || examples[1 + i].starts_with(named + " "))
            << examples[1 + i];
    }

    // Every option the parser has for it, named in its help.
    StandardOutput unused;
    ::Run run{unused};
    CLI::App app;
    // Fills the app with the subcommand's options so they can be listed; no command line is
    // parsed.
    DescribeCommandLine(app, run, &command);
    for (const CLI::Option* option : app.get_subcommand(command.name)->get_options()) {
        // With both arguments true, CLI11 includes a positional's name and joins an option's
        // spellings with commas, as in "-h,--help", which is the form the help prints.
        const std::string name = option->get_name(true, true);
        EXPECT_NE(help.out.find("  " + name), std::string::npos) << name << "\n" << help.out;
    }
}

TEST_P(SubcommandHelp, LeavesItsDetailsAndExamplesToTheManualPage) {
    const Subcommand& command = *GetParam();
    const std::string page = ManualPage();
    // The newline closes the heading, so a subcommand whose name starts with this one can't match
    // in its place.
    const std::string section = ".SS " + InTroff(command.name) + "\n";
    ASSERT_NE(page.find(section), std::string::npos) << section;
    const std::string details = command.details;
    // Lines drops text after the last newline, so one is added to keep the last paragraph. An
    // empty paragraph is found on any page and so checks nothing.
    for (const std::string& paragraph : Lines(details + (details.empty() ? "" : "\n"))) {
        EXPECT_NE(page.find(InTroff(paragraph)), std::string::npos) << paragraph;
    }
    if (!command.statuses.empty()) {
        EXPECT_NE(page.find(InTroff(ExitStatusText(command.statuses))), std::string::npos);
    }
    // The search starts at the heading, so an example quoted earlier on the page doesn't count. If
    // the heading is missing, substr throws and the test fails.
    const std::string examples = page.substr(page.find(".SH EXAMPLES\n"));
    for (const Example& example : command.examples) {
        // Unlike the help, which shows two, the page must have every example of the table: its
        // line after .B and, right below, what it does.
        EXPECT_NE(examples.find(".B " + InTroff(example.line) + "\n" + InTroff(example.does)),
                  std::string::npos)
            << example.line;
    }
}

// begin and end come from two separate calls, so Subcommands() must give the same sequence each
// time.
INSTANTIATE_TEST_SUITE_P(Each, SubcommandHelp,
                         testing::ValuesIn(Subcommands().begin(), Subcommands().end()),
                         [](const testing::TestParamInfo<const Subcommand*>& shown) {
                             std::string name = shown.param->name;
                             // googletest takes only letters, digits and underscores in these
                             // names, so a hyphen in a subcommand's name has to go.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The help is the contract here: all of it, as a pipe (80 columns) gets it.
TEST(InfoHelp, IsTheOptionsTheExamplesAndTheExitStatuses) {
    const clitest::Outcome help = clitest::RunProgram({"info", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out,
              "Identify Super NES cartridge images, as the window's Information button does,\n"
              "and print each report; with their hashes and DAT entries as asked, inside\n"
              "archives and folders too.\n"
              "Usage: dravlet-cli info [OPTIONS] FILE...\n"
              "\n"
              "Positionals:\n"
              "  FILE...                     images, ARCHIVE:MEMBER, archives (-r: folders)\n"
              "\n"
              "Options:\n"
              "  -h,--help                   display this help and exit\n"
              "  --json                      print JSON Lines, one object per image\n"
              "  --verify                    also check each image's checksum and map\n"
              "  --hash                      also print the CRC32, MD5, SHA-1 and SHA-256\n"
              "  --dat FILE                  look each image up in this DAT; again for more\n"
              "  -r,--recursive              walk folders; end with a summary line\n"
              "  --patch PATCH               patch the one image in memory; again for more\n"
              "\n"
              "Examples:\n"
              "  dravlet-cli info GAME.SFC\n"
              "  dravlet-cli info --dat SNES.DAT -r ROMS/\n"
              "Exit status: 0, 1, 2, 6, 8, 11, 12, 13 (man dravlet-cli says what each means).\n"
              "\n");
}

TEST(TopHelp, NamesItsOptionsInTheWordsOfTheGnuTools) {
    const clitest::Outcome help = clitest::RunProgram({"--help"});
    // The padding is part of the text searched for, so a change of column width fails here too.
    EXPECT_NE(help.out.find("  -h,--help                   display this help and exit\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("  --version                   output version information and exit\n"),
              std::string::npos)
        << help.out;
}

// What info prints, and with which keys, is told on the manual page now, not in the help.
TEST(ManualPage, TellsWhatInfoPrints) {
    const std::string page = ManualPage();
    for (const char* topic :
         {"\"console\"", "\"Intro/Trainer\"", "\"filembit\"", "Velk Error", "FIFO", "\"verify\"",
          "\"agrees\"", "6 info --verify found a bad", "\"matched_by\"", "Whole file CRC32",
          "\"Patch: BPS, 1,234 bytes, 57 records\""}) {
        // InTroff matters for a topic with hyphens: "info --verify" stands on the page as "info
        // \-\-verify".
        EXPECT_NE(page.find(InTroff(topic)), std::string::npos) << topic;
    }
}

struct MissingArgument {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> arguments;
    // The whole of standard error, not a part of it, so any added line fails the test.
    const char* said;
};

// googletest finds this by the argument's namespace, so it must stay beside MissingArgument.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const MissingArgument& value, std::ostream* out) {
    *out << value.name;
}

// Two kinds of answer are expected. With no positional given, even if options are, there is just
// the usage and the hint: "patch -o out.sfc". Once the first is given and the second is not, a
// line before them names the missing one: "patch game.sfc -o out.sfc" gets "PATCH is required".
const MissingArgument kMissingArguments[] = {
    {"Info",
     {"info"},
     "Usage: dravlet-cli info [OPTIONS] FILE...\nTry 'dravlet-cli info --help' for more.\n"},
    {"InfoWithAnOptionOnly",
     {"info", "--json"},
     "Usage: dravlet-cli info [OPTIONS] FILE...\nTry 'dravlet-cli info --help' for more.\n"},
    {"Transfer",
     {"transfer"},
     "Usage: dravlet-cli transfer [OPTIONS] FILE\nTry 'dravlet-cli transfer --help' for more.\n"},
    {"Swc",
     {"swc"},
     "Usage: dravlet-cli swc [OPTIONS] IMAGE...\nTry 'dravlet-cli swc --help' for more.\n"},
    {"Strip",
     {"strip"},
     "Usage: dravlet-cli strip [OPTIONS] FILE...\nTry 'dravlet-cli strip --help' for more.\n"},
    {"Join",
     {"join"},
     "Usage: dravlet-cli join [OPTIONS] FIRST...\nTry 'dravlet-cli join --help' for more.\n"},
    {"Patch",
     {"patch", "-o", "out.sfc"},
     "Usage: dravlet-cli patch [OPTIONS] IMAGE PATCH...\n"
     "Try 'dravlet-cli patch --help' for more.\n"},
    {"PatchWithoutItsPatch",
     {"patch", "game.sfc", "-o", "out.sfc"},
     "dravlet-cli patch: PATCH is required\n"
     "Usage: dravlet-cli patch [OPTIONS] IMAGE PATCH...\n"
     "Try 'dravlet-cli patch --help' for more.\n"},
    {"Diff",
     {"diff"},
     "Usage: dravlet-cli diff [OPTIONS] ORIGINAL MODIFIED\n"
     "Try 'dravlet-cli diff --help' for more.\n"},
    {"DiffWithOneImage",
     {"diff", "a.sfc", "-o", "a.bps"},
     "dravlet-cli diff: MODIFIED is required\n"
     "Usage: dravlet-cli diff [OPTIONS] ORIGINAL MODIFIED\n"
     "Try 'dravlet-cli diff --help' for more.\n"},
    {"Fix",
     {"fix"},
     "Usage: dravlet-cli fix [OPTIONS] IMAGE\nTry 'dravlet-cli fix --help' for more.\n"},
};

class MissingArguments : public testing::TestWithParam<MissingArgument> {};

TEST_P(MissingArguments, ShowTheUsageLineAndExitWith2) {
    const clitest::Outcome run = clitest::RunProgram(GetParam().arguments);
    EXPECT_EQ(run.status, kExitUsage);
    // The usage goes to standard error alone, so a program reading the output through a pipe gets
    // nothing.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Subcommands, MissingArguments, testing::ValuesIn(kMissingArguments),
                         [](const testing::TestParamInfo<MissingArgument>& shown) {
                             return std::string(shown.param.name);
                         });

}  // namespace
