// The file a copier-file tool makes, on its own: put in place only where that replaces nothing
// (unless it may), by a rename or, where the file system cannot rename so, by a link; its
// temporary name fits beside any name the folder takes; a file it replaces keeps its permissions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli_files.h"
#include "fake_calls.h"
#include "file_bytes.h"
#include "filesystemcalls.h"
#include "outputfile.h"
#include "temp_dir.h"

namespace {

using clitest::Names;
using testsupport::TempDir;

// The file system's calls, or those of one without RENAME_NOREPLACE, while it lives.
class PlacingBy {
public:
    explicit PlacingBy(bool link) {
        io::UseFileSystemCalls(link ? &clitest::FaultyCalls({.renameWithoutNoReplace = true})
                                    : nullptr);
    }
    ~PlacingBy() { io::UseFileSystemCalls(nullptr); }
    PlacingBy(const PlacingBy&) = delete;
    PlacingBy& operator=(const PlacingBy&) = delete;
};

// Writes text into file and flushes it, as a tool does before it puts the file in place.
void Make(OutputFile& file, const std::string& text) {
    std::string reason;
    ASSERT_TRUE(file.Open(reason)) << reason;
    ASSERT_TRUE(
        file.Write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), reason))
        << reason;
    ASSERT_TRUE(file.Finish(reason)) << reason;
}

class Placing : public testing::TestWithParam<bool> {};

TEST_P(Placing, NeverReplacesAFileThatAppearedMeanwhileUnlessItMay) {
    PlacingBy placing(GetParam());
    TempDir folder;
    const std::string path = folder.File("GAME.SWC");
    std::string reason;
    {
        OutputFile kept(path, OutputFile::Existing::kKeep);
        Make(kept, "this run");
        testsupport::WriteBytes(path, {'o', 't', 'h', 'e', 'r'});  // another run was quicker
        EXPECT_EQ(kept.Commit(reason), OutputFile::Placed::kPathTaken);
    }
    EXPECT_EQ(testsupport::ReadText(path), "other");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"GAME.SWC"})
        << "the temporary file is left";

    OutputFile replacing(path, OutputFile::Existing::kReplace);
    Make(replacing, "replaced");
    EXPECT_EQ(replacing.Commit(reason), OutputFile::Placed::kPlaced) << reason;
    EXPECT_EQ(testsupport::ReadText(path), "replaced");

    const std::string fresh = folder.File("NEW.SWC");
    OutputFile made(fresh, OutputFile::Existing::kKeep);
    Make(made, "new");
    EXPECT_EQ(made.Commit(reason), OutputFile::Placed::kPlaced) << reason;
    EXPECT_EQ(testsupport::ReadText(fresh), "new");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"GAME.SWC", "NEW.SWC"}))
        << "the temporary name is left beside the file";
}

INSTANTIATE_TEST_SUITE_P(ByRenameAndByLink, Placing, testing::Values(false, true),
                         [](const auto& test) { return test.param ? "ByLink" : "ByRename"; });

TEST(Placing, WithdrawTakesAwayOnlyItsOwnFile) {
    TempDir folder;
    const std::string path = folder.File("GAME.1");
    std::string reason;
    OutputFile own(path, OutputFile::Existing::kKeep);
    Make(own, "part");
    ASSERT_EQ(own.Commit(reason), OutputFile::Placed::kPlaced) << reason;
    EXPECT_TRUE(own.Withdraw());
    EXPECT_FALSE(std::filesystem::exists(path));

    OutputFile replaced(path, OutputFile::Existing::kKeep);
    Make(replaced, "part");
    ASSERT_EQ(replaced.Commit(reason), OutputFile::Placed::kPlaced) << reason;
    // Another run's, put in place over it with --force.
    testsupport::WriteBytes(path + ".other", {'o', 't', 'h', 'e', 'r'});
    std::filesystem::rename(path + ".other", path);
    EXPECT_FALSE(replaced.Withdraw());
    EXPECT_EQ(testsupport::ReadText(path), "other");
}

// Names up to the folder's limit of 255 bytes: the temporary name is as long as that at most.
class LongName : public testing::TestWithParam<std::size_t> {};

TEST_P(LongName, IsMadeWithATemporaryNameThatFits) {
    TempDir folder;
    const std::string leaf = std::string(GetParam() - 4, 'G') + ".SWC";
    const std::string path = folder.File(leaf);
    OutputFile file(path, OutputFile::Existing::kKeep);
    Make(file, "long");
    std::string reason;
    EXPECT_EQ(file.Commit(reason), OutputFile::Placed::kPlaced) << reason;
    EXPECT_EQ(testsupport::ReadText(path), "long");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{leaf});
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongName, testing::Values(8, 230, 240, 250, 254, 255),
                         [](const auto& test) { return "Of" + std::to_string(test.param); });

TEST(Permissions, AReplacedFileKeepsItsOwnAndANewOneTakesTheUmasks) {
    TempDir folder;
    const mode_t savedMask = umask(022);
    struct Case {
        const char* name;
        mode_t before;  // 0: no file there
        OutputFile::Existing existing;
        mode_t after;
    };
    for (const Case& permissions : {Case{"PRIVATE", 0600, OutputFile::Existing::kReplace, 0600},
                                    Case{"GROUP", 0640, OutputFile::Existing::kReplace, 0640},
                                    Case{"NEW", 0, OutputFile::Existing::kKeep, 0644}}) {
        const std::string path = folder.File(permissions.name);
        if (permissions.before != 0) {
            testsupport::WriteBytes(path, {'o', 'l', 'd'});
            chmod(path.c_str(), permissions.before);
        }
        OutputFile file(path, permissions.existing);
        Make(file, "new");
        std::string reason;
        ASSERT_EQ(file.Commit(reason), OutputFile::Placed::kPlaced) << reason;
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, permissions.after) << permissions.name;
    }
    umask(savedMask);
}

}  // namespace
