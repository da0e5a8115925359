// How info takes the paths it is given: "ARCHIVE:MEMBER" split only where an archive stands
// before the ':', and folders walked in a sorted order that stays in the tree, whatever links
// inside it do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filekinds.h"
#include "folderwalk.h"
#include "memberpath.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

struct SplitCase {
    const char* what;
    const char* path;  // under the test's folder, whose files are made first
    bool splits;
    const char* archive;
    const char* member;
};

class MemberPathSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(MemberPathSplit, TakesAnExistingArchiveBeforeTheColon) {
    testsupport::TempDir directory;
    for (const char* file : {"set.zip", "SET.7Z", "a:b/set.zip", "odd.zip:name", "notes.txt"}) {
        Touch(directory.Path() / file);
    }
    fs::create_directories(directory.Path() / "folder.zip");

    const std::string root = directory.Path().string() + "/";
    MemberPathParts parts;
    ASSERT_EQ(SplitMemberPath(root + GetParam().path, parts), GetParam().splits);
    if (GetParam().splits) {
        EXPECT_EQ(parts.archive, root + GetParam().archive);
        EXPECT_EQ(parts.member, GetParam().member);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MemberPathSplit,
    testing::Values(
        SplitCase{"Member", "set.zip:Game (USA).sfc", true, "set.zip", "Game (USA).sfc"},
        SplitCase{"MemberInAFolder", "set.zip:sub/Game.sfc", true, "set.zip", "sub/Game.sfc"},
        SplitCase{"ColonInTheMember", "set.zip:sub/x:y.sfc", true, "set.zip", "sub/x:y.sfc"},
        SplitCase{"ColonInTheFolder", "a:b/set.zip:Game.sfc", true, "a:b/set.zip", "Game.sfc"},
        SplitCase{"ExtensionInCapitals", "SET.7Z:Game.sfc", true, "SET.7Z", "Game.sfc"},
        // A file whose own name holds the colon is that file.
        SplitCase{"ExistingFile", "odd.zip:name", false, "", ""},
        SplitCase{"NoArchive", "missing.zip:Game.sfc", false, "", ""},
        SplitCase{"NotNamedAsAnArchive", "notes.txt:Game.sfc", false, "", ""},
        SplitCase{"AFolderNamedAsAnArchive", "folder.zip:Game.sfc", false, "", ""},
        SplitCase{"NoMemberAfterTheColon", "set.zip:", false, "", ""},
        SplitCase{"NoColon", "set.zip", false, "", ""}),
    [](const testing::TestParamInfo<SplitCase>& test) { return std::string(test.param.what); });

TEST(FileKinds, AreToldByTheExtensionInEitherCase) {
    EXPECT_EQ(KindOfName("a/Game.SFC"), FileKind::kImage);
    EXPECT_EQ(KindOfName("Game.mgd"), FileKind::kImage);
    EXPECT_EQ(KindOfName("GAME.9"), FileKind::kImage);
    EXPECT_EQ(KindOfName("Game.10"), FileKind::kOther);
    EXPECT_EQ(KindOfName("set.Zip"), FileKind::kZip);
    EXPECT_EQ(KindOfName("set.7z"), FileKind::kSevenZip);
    EXPECT_EQ(KindOfName("Game.sfc.gz"), FileKind::kGzip);
    EXPECT_EQ(KindOfName("dir.zip/notes"), FileKind::kOther);
    EXPECT_EQ(KindOfName(".sfc"), FileKind::kOther);
    EXPECT_EQ(NameWithoutGzip("roms/Game.sfc.GZ"), "Game.sfc");
    EXPECT_EQ(NameWithoutGzip(".gz"), "data");
}

std::vector<std::string> Taken(const std::vector<WalkEntry>& entries, const std::string& root) {
    std::vector<std::string> taken;
    for (const WalkEntry& entry : entries) {
        EXPECT_EQ(entry.problem, "") << entry.path;
        taken.push_back(entry.path.substr(root.size()));
    }
    return taken;
}

// A tree with links of every kind: back up the tree (a loop), to itself, to a file inside the
// tree and to places outside it, to nothing; a FIFO with an image's name, which must neither be
// taken nor opened.
TEST(FolderWalk, IsSortedAndStaysInTheTree) {
    testsupport::TempDir directory;
    const fs::path tree = directory.Path() / "tree";
    const fs::path outside = directory.Path() / "outside";
    for (const char* file : {"b.sfc", "a.SMC", "notes.txt", "Game.1", "Game.2", "set.zip", "set.7z",
                             "x.gz", "sub/c.fig", "sub/deeper/d.swc", ".hidden/e.mgd"}) {
        Touch(tree / file);
    }
    Touch(outside / "z.sfc");
    fs::create_directory_symlink("..", tree / "sub/loop");
    fs::create_directory_symlink(".", tree / "sub/self");
    fs::create_directories(tree / "links");
    fs::create_symlink("../b.sfc", tree / "links/to-b.sfc");
    fs::create_directory_symlink(outside, tree / "links/out");
    fs::create_symlink(outside / "z.sfc", tree / "links/out-file.sfc");
    fs::create_symlink("nowhere", tree / "links/dangling.sfc");
    ASSERT_EQ(mkfifo((tree / "fifo.sfc").c_str(), 0644), 0);

    const std::string root = tree.string();
    EXPECT_EQ(Taken(CollectFiles({root}), root),
              (std::vector<std::string>{"/.hidden/e.mgd", "/Game.1", "/Game.2", "/a.SMC", "/b.sfc",
                                        "/set.7z", "/set.zip", "/sub/c.fig", "/sub/deeper/d.swc",
                                        "/x.gz"}));
    // Named with a closing '/', and through a link the user names: walked all the same.
    EXPECT_EQ(Taken(CollectFiles({root + "/"}), root + "/").size(), 10u);
    EXPECT_EQ(Taken(CollectFiles({root + "/sub/loop/sub"}), root + "/sub/loop/sub"),
              (std::vector<std::string>{"/c.fig", "/deeper/d.swc"}));
}

// A chain of folders "d" levels deep under root, with an image and a side folder at each of a
// few depths; made and removed through descriptors, as its paths pass PATH_MAX.
class DeepTree {
public:
    DeepTree(const std::string& root, int levels) : fRoot(root), fLevels(levels) {
        int parent = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < levels && parent >= 0; ++level) {
            if (level % 1000 == 999) {
                mkdirat(parent, "side", 0700);
                close(openat(parent, "side.sfc", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
            }
            mkdirat(parent, "d", 0700);
            const int child = openat(parent, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(parent);
            parent = child;
        }
        fMade = parent >= 0 &&
                close(openat(parent, "GAME.SFC", O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) == 0;
        close(parent);
    }
    ~DeepTree() { Remove(open(fRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), fLevels); }

    bool Made() const { return fMade; }

private:
    // Everything in the folder fd, which it closes, and levels of "d" below it.
    static void Remove(int fd, int levels) {
        if (levels > 0) {
            Remove(openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC), levels - 1);
            unlinkat(fd, "d", AT_REMOVEDIR);
        }
        unlinkat(fd, "GAME.SFC", 0);
        unlinkat(fd, "side.sfc", 0);
        unlinkat(fd, "side", AT_REMOVEDIR);
        close(fd);
    }

    std::string fRoot;
    int fLevels;
    bool fMade = false;
};

// 5,000 levels deep (paths of 10,000 bytes) with 64 files allowed open: walked to the end, in the
// same order as a shallow tree.
TEST(FolderWalk, GoesDeeperThanPathsAndOpenFilesReach) {
    testsupport::TempDir directory;
    constexpr int kLevels = 5000;
    const DeepTree tree(directory.Path().string(), kLevels);
    ASSERT_TRUE(tree.Made());
    const std::string root = directory.Path().string();
    std::vector<std::string> expected;
    std::string path;
    for (int level = 0; level < kLevels; ++level) {
        if (level % 1000 == 999) {
            expected.push_back(path + "/side.sfc");
        }
        path += "/d";
    }
    expected.push_back(path + "/GAME.SFC");
    // The images in order: at each depth with a side folder, the deeper chain "d" sorts before
    // "side.sfc", so the deepest comes first.
    std::reverse(expected.begin(), expected.end() - 1);
    std::rotate(expected.begin(), expected.end() - 1, expected.end());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit files{64, 64};
        setrlimit(RLIMIT_NOFILE, &files);
        const std::vector<WalkEntry> entries = CollectFiles({root});
        _exit(Taken(entries, root) == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the walk with 64 files allowed open missed or misordered what it found";
    EXPECT_EQ(Taken(CollectFiles({root}), root), expected);
}

TEST(FolderWalk, TakesNamedFilesAsTheyAreAndSaysWhatItCannotTake) {
    testsupport::TempDir directory;
    Touch(directory.Path() / "notes.txt");
    const std::string notes = (directory.Path() / "notes.txt").string();
    const std::string missing = (directory.Path() / "missing").string();
    const std::vector<WalkEntry> entries = CollectFiles({notes, missing, "/dev/null"});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, notes);
    EXPECT_EQ(entries[0].problem, "");
    EXPECT_EQ(entries[1].path, missing);
    EXPECT_EQ(entries[1].problem, "No such file or directory");
    EXPECT_EQ(entries[2].path, "/dev/null");
    EXPECT_EQ(entries[2].problem, "it is neither a file nor a folder");
}

}  // namespace
