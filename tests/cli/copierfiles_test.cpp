// How swc, strip and join put what they made in place: never over a file that another program put
// there meanwhile, a set of part files whole or not at all, names as long as the folder takes,
// the permissions of a file replaced, and the number of parts a split can have.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bare_image.h"
#include "cli_files.h"
#include "cli_run.h"
#include "exitstatus.h"
#include "fake_calls.h"
#include "file_bytes.h"

// POSIX leaves it to the program to declare this; Start hands it on so that the child gets the
// test's environment.
extern char** environ;

namespace {

using clitest::Faults;
using clitest::FaultyCalls;
using clitest::Outcome;
using clitest::RunInProcess;
using clitest::RunProgram;
using clitest::ToolFolder;
using wire::Bytes;

// What the other program's file holds. At five bytes it cannot be mistaken for an image or a part
// made here, which are at least 1 Mbit long.
const Bytes kOther{'o', 't', 'h', 'e', 'r'};

// The seed lets a test make images of one size that differ in content, as the test of two runs at
// once needs to tell whose set it finds.
Bytes Image(std::size_t mbit, uint32_t seed = 1) {
    return copiertest::BareImage(mbit * copiertest::kMbitBytes, false, 0, seed);
}

struct RaceCase {
    const char* name;
    std::vector<std::string> arguments;  // OUT is {dir}/OUT
    bool byLink;                         // where the file system cannot rename without replacing
};

// Without this GoogleTest would print the parameter as raw bytes.
void PrintTo(const RaceCase& race, std::ostream* out) {
    *out << race.name;
}

// The arguments keep "{dir}" because each test makes its own folder, whose path is not known when
// this table is built.
const RaceCase kRaces[] = {
    {"Swc", {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT"}, false},
    {"Strip", {"strip", "{dir}/GAME.SWC", "-o", "{dir}/OUT"}, false},
    {"Join", {"join", "{dir}/PART.1", "-o", "{dir}/OUT"}, false},
    {"SwcByLink", {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT"}, true},
    {"StripByLink", {"strip", "{dir}/GAME.SWC", "-o", "{dir}/OUT"}, true},
};

class MadeMeanwhile : public testing::TestWithParam<RaceCase> {};

// Another run puts its OUT in place after this one looked and before it renames its own.
TEST_P(MadeMeanwhile, IsLeftAsItIsAndTheRunRefuses) {
    ToolFolder folder;
    // The expected listing is the untouched inputs plus the other program's file. One comparison
    // then shows that no input changed, that OUT was not replaced and that no temporary file
    // stayed behind.
    auto expected = folder.Listing();
    expected["OUT"] = kOther;

    // The file appears at the run's first fsync, when the run has already found OUT free. Only the
    // step that puts the result in place can still notice it, and the exact message below shows
    // that it did.
    const Outcome run = RunInProcess(folder.Expanded(GetParam().arguments),
                                     FaultyCalls({.plantingFsync = 1,
                                                  .plantPath = folder.File("OUT"),
                                                  .renameWithoutNoReplace = GetParam().byLink}));

    EXPECT_EQ(run.status, kExitOutputFailed) << run.err;
    EXPECT_EQ(run.err, folder.Expanded("dravlet-cli: {dir}/OUT was made by another program while "
                                       "this one wrote it; it is left as it is (give --force to "
                                       "replace it).\n"));
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder.Listing() == expected) << "replaced, or a temporary file is left";
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tools, MadeMeanwhile, testing::ValuesIn(kRaces),
                         [](const auto& test) { return test.param.name; });

// A set of three part files, OUT.1 to OUT.3, of a 3 Mbit image.
class SplitSet : public testing::Test {
protected:
    // Three Mbit at one Mbit a part gives exactly three parts, so a test can strike at the first,
    // a middle or the last one. The body runs after folder is constructed, although folder is
    // declared further down.
    SplitSet() { testsupport::WriteBytes(folder.File("THREE.SFC"), Image(3)); }

    // The tool puts the part's number in place of the extension: OUT.SWC yields OUT.1, OUT.2 and
    // OUT.3.
    std::vector<std::string> Split(bool force) const {
        std::vector<std::string> arguments =
            folder.Expanded({"swc", "{dir}/THREE.SFC", "-o", "{dir}/OUT.SWC", "--split", "1"});
        if (force) {
            arguments.push_back("--force");
        }
        return arguments;
    }

    ToolFolder folder;
};

TEST_F(SplitSet, APartMadeMeanwhileTakesAwayThePartsPlacedBefore) {
    auto expected = folder.Listing();
    expected["OUT.3"] = kOther;

    // By the time OUT.3 is refused, OUT.1 and OUT.2 are already in place. The run must take back
    // those two and leave the third, which is not its own.
    const Outcome run = RunInProcess(
        Split(false), FaultyCalls({.plantingFsync = 3, .plantPath = folder.File("OUT.3")}));

    EXPECT_EQ(run.status, kExitOutputFailed) << run.err;
    EXPECT_EQ(run.err, folder.Expanded("dravlet-cli: {dir}/OUT.3 was made by another program "
                                       "while this one wrote it; it is left as it is (give "
                                       "--force to replace it). {dir}/OUT.1 and {dir}/OUT.2, put "
                                       "in place by this run, are removed again.\n"));
    EXPECT_TRUE(folder.Listing() == expected) << "a part of this run is left";
}

TEST_F(SplitSet, APartThatCannotBePlacedLeavesNoneOfTheSet) {
    const auto before = folder.Listing();

    // The first rename places OUT.1 and the second fails. The listing must equal the one from
    // before, so the temporary files of OUT.2 and OUT.3 have to go as well as OUT.1.
    const Outcome run = RunInProcess(Split(false), FaultyCalls({.failingRename = 2}));

    EXPECT_EQ(run.status, kExitOutputFailed) << run.err;
    EXPECT_EQ(run.err, folder.Expanded("dravlet-cli: cannot write {dir}/OUT.2: Input/output "
                                       "error. {dir}/OUT.1, put in place by this run, is removed "
                                       "again.\n"));
    EXPECT_TRUE(folder.Listing() == before);
}

TEST_F(SplitSet, APartReplacedMeanwhileIsNamedAsLeft) {
    auto expected = folder.Listing();
    expected["OUT.1"] = kOther;

    // OUT.1 is swapped for another program's file after this run placed it, and then OUT.2 fails.
    // Removing OUT.1 by name alone would destroy that other file, so the run has to notice the
    // change, leave it and say that the set is mixed.
    const Outcome run = RunInProcess(
        Split(false), FaultyCalls({.plantPath = folder.File("OUT.1"), .replacingRename = 2}));

    EXPECT_EQ(run.status, kExitOutputFailed) << run.err;
    EXPECT_EQ(run.err, folder.Expanded("dravlet-cli: cannot write {dir}/OUT.2: Input/output "
                                       "error. {dir}/OUT.1 could not be taken away again (changed "
                                       "meanwhile): the set is mixed; make it again.\n"));
    EXPECT_TRUE(folder.Listing() == expected);
}

TEST_F(SplitSet, WithForceAFailedPartNamesWhatWasLeft) {
    for (const char* part : {"OUT.1", "OUT.2", "OUT.3"}) {
        testsupport::WriteBytes(folder.File(part), kOther);
    }
    // Taken before the NEW set is made, so the NEW files are not expected and must be removed
    // again below.
    auto expected = folder.Listing();
    // An undisturbed run makes the reference: NEW.1 holds what OUT.1 must hold after the forced
    // run, as the same image split the same way gives the same first part.
    ASSERT_EQ(
        RunProgram({"swc", folder.File("THREE.SFC"), "-o", folder.File("NEW.SWC"), "--split", "1"})
            .status,
        kExitDone);
    expected["OUT.1"] = testsupport::ReadBytes(folder.File("NEW.1"));
    for (const char* part : {"NEW.1", "NEW.2", "NEW.3"}) {
        std::filesystem::remove(folder.File(part));
    }

    // With --force the old OUT.1 is already overwritten when OUT.2 fails and cannot be brought
    // back. So nothing is undone here: OUT.1 is new, OUT.2 and OUT.3 are old, and the message has
    // to name that state.
    const Outcome run = RunInProcess(Split(true), FaultyCalls({.failingRename = 2}));

    EXPECT_EQ(run.status, kExitOutputFailed) << run.err;
    EXPECT_EQ(run.err, folder.Expanded("dravlet-cli: cannot write {dir}/OUT.2: Input/output "
                                       "error. Left: {dir}/OUT.1 from this run, the files from "
                                       "{dir}/OUT.2 on as they were; make the set again.\n"));
    EXPECT_TRUE(folder.Listing() == expected);
}

// Starts the built program with the arguments, its output thrown away.
pid_t Start(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(DRAVLET_CLI)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    posix_spawn(&child, DRAVLET_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int ExitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal, so the checks on the
    // smaller status fail.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two runs at once that make the same set from two images: one makes it, whole, and the other
// refuses; never a set of parts from both, joined as if it were one image.
TEST(TwoRunsAtOnce, MakeOneWholeSetAndOneRefusal) {
    ToolFolder folder;
    // Each image is also made into one unsplit copier file, the reference that the joined set is
    // compared with later.
    for (int image = 1; image <= 2; ++image) {
        const std::string name = folder.File("IMAGE" + std::to_string(image));
        testsupport::WriteBytes(name + ".SFC", Image(8, image));
        ASSERT_EQ(RunProgram({"swc", name + ".SFC", "-o", name + ".SWC"}).status, kExitDone);
    }
    // Which run wins, and where they collide, depends on scheduling; several rounds give the race
    // more chances to go differently.
    for (int round = 0; round < 5; ++round) {
        // Both runs are started before either is waited for; waiting in between would leave no
        // race.
        const pid_t first = Start(
            folder.Expanded({"swc", "{dir}/IMAGE1.SFC", "-o", "{dir}/SET.SWC", "--split", "1"}));
        const pid_t second = Start(
            folder.Expanded({"swc", "{dir}/IMAGE2.SFC", "-o", "{dir}/SET.SWC", "--split", "1"}));
        const int statuses[] = {ExitStatus(first), ExitStatus(second)};
        // The smaller and the larger status together say that one run succeeded and the other
        // refused, whichever it was. This relies on kExitDone being less than kExitOutputFailed.
        EXPECT_EQ(std::min(statuses[0], statuses[1]), kExitDone) << "round " << round;
        EXPECT_EQ(std::max(statuses[0], statuses[1]), kExitOutputFailed) << "round " << round;

        // join is given the first part only and finds the others by itself, so a set mixed from
        // both runs would be joined without complaint and be caught only by the comparison below.
        ASSERT_EQ(
            RunProgram({"join", folder.File("SET.1"), "-o", folder.File("JOINED.SWC")}).status,
            kExitDone);
        const Bytes joined = testsupport::ReadBytes(folder.File("JOINED.SWC"));
        const int winner = statuses[0] == kExitDone ? 1 : 2;
        EXPECT_TRUE(joined ==
                    testsupport::ReadBytes(folder.File("IMAGE" + std::to_string(winner) + ".SWC")))
            << "round " << round << ": the set is not the image of the run that made it";
        // An 8 Mbit image at 1 Mbit a part leaves eight files. They must go before the next round,
        // or both runs would find the names taken and refuse.
        for (int part = 1; part <= 8; ++part) {
            std::filesystem::remove(folder.File("SET." + std::to_string(part)));
        }
        std::filesystem::remove(folder.File("JOINED.SWC"));
    }
}

TEST(SplitParts, NineAreTheMostAndJoinBackIntoTheImage) {
    ToolFolder folder;
    testsupport::WriteBytes(folder.File("NINE.SFC"), Image(9));
    testsupport::WriteBytes(folder.File("TEN.SFC"), Image(10));

    const Outcome nine =
        RunProgram(folder.Expanded({"swc", "{dir}/NINE.SFC", "-o", "{dir}/N.SWC", "--split", "1"}));
    ASSERT_EQ(nine.status, kExitDone) << nine.err;
    // Each part carries its own 512-byte header before its 1 Mbit of image.
    for (int part = 1; part <= 9; ++part) {
        EXPECT_EQ(std::filesystem::file_size(folder.File("N." + std::to_string(part))),
                  512u + copiertest::kMbitBytes)
            << "part " << part;
    }
    ASSERT_EQ(RunProgram(folder.Expanded({"join", "{dir}/N.1", "-o", "{dir}/JOINED.SWC"})).status,
              kExitDone);
    ASSERT_EQ(
        RunProgram(folder.Expanded({"swc", "{dir}/NINE.SFC", "-o", "{dir}/WHOLE.SWC"})).status,
        kExitDone);
    // Compared with a file made without --split, so the header that join writes is checked along
    // with the image.
    EXPECT_TRUE(testsupport::ReadBytes(folder.File("JOINED.SWC")) ==
                testsupport::ReadBytes(folder.File("WHOLE.SWC")));

    // Taken after the nine parts and both whole files were made, so any part of the ten that was
    // written before the refusal would show.
    const auto before = folder.Listing();
    const Outcome ten =
        RunProgram(folder.Expanded({"swc", "{dir}/TEN.SFC", "-o", "{dir}/T.SWC", "--split", "1"}));
    EXPECT_EQ(ten.status, kExitUsage);
    EXPECT_NE(ten.err.find("would make 10 part files"), std::string::npos) << ten.err;
    EXPECT_TRUE(folder.Listing() == before);
}

TEST(SplitParts, OfZeroMbitAreRefusedWithTheLeastSize) {
    ToolFolder folder;
    const auto before = folder.Listing();

    // The refusal is a usage error that names the least size, and it has to come before any
    // output: the listing must stay the same.
    const Outcome run = RunProgram(
        folder.Expanded({"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT.SWC", "--split", "0"}));

    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find("--split: a part must be a whole number of at least 1 Mbit, not 0"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(folder.Listing() == before);
}

// Names of 255 bytes, the most a folder takes: the tools make them beside a temporary name that
// must fit too.
TEST(LongNames, OfUpTo255BytesAreMade) {
    ToolFolder folder;
    // 251 letters and the four of ".SWC" or ".SFC" make exactly 255 bytes. A temporary name formed
    // by adding to the full name would be too long. The split case has 244 bytes in its -o name
    // and 242 in each part's name.
    const std::string stem = std::string(251, 'L');
    const std::vector<std::vector<std::string>> commands = {
        {"swc", "{dir}/GAME.SFC", "-o", "{dir}/" + stem + ".SWC"},
        {"strip", "{dir}/GAME.SWC", "-o", "{dir}/" + stem + ".SFC"},
        {"swc", "{dir}/GAME.SFC", "-o", "{dir}/" + std::string(240, 'S') + ".SWC", "--split", "1"},
    };
    for (const auto& command : commands) {
        const Outcome run = RunProgram(folder.Expanded(command));
        EXPECT_EQ(run.status, kExitDone) << command[3] << ": " << run.err;
    }
    const auto made = folder.Listing();
    // The 2 Mbit GAME.SFC splits into two parts at 1 Mbit each. The exact count also rules out a
    // temporary file left beside them.
    EXPECT_EQ(made.size(), 4u + 4u) << "the four inputs, two files and two parts";
    EXPECT_EQ(made.count(stem + ".SWC"), 1u);
    EXPECT_EQ(made.count(stem + ".SFC"), 1u);
    EXPECT_EQ(made.count(std::string(240, 'S') + ".1"), 1u);
    EXPECT_EQ(made.count(std::string(240, 'S') + ".2"), 1u);
}

TEST(Replacing, WithForceKeepsTheReplacedFilesPermissions) {
    ToolFolder folder;
    const std::string out = folder.File("PRIVATE.SWC");
    testsupport::WriteBytes(out, kOther);
    // Set explicitly, because the mode of a newly written file depends on the umask. 0600 differs
    // from the 0644 that a new file gets under the common umask 022, so permissions that were not
    // carried over would show.
    chmod(out.c_str(), 0600);

    const Outcome run = RunProgram({"swc", folder.File("GAME.SFC"), "-o", out, "--force"});

    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_TRUE(testsupport::ReadBytes(out) == testsupport::ReadBytes(folder.File("GAME.SWC")));
    struct stat status;
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
