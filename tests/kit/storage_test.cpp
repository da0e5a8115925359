// Entries, paths and refs in messages.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Storage : public testing::Test {
protected:
    // Each stream is a temporary closed at the end of its statement, so file.bin is complete
    // before the links are made. The last link can be created because a symlink's target need not
    // exist.
    void SetUp() override {
        std::ofstream(dir / "file.bin") << "x";
        fs::create_symlink(dir / "file.bin", dir / "link");
        fs::create_symlink(dir / "link", dir / "link-to-link");
        fs::create_symlink(dir / "missing", dir / "dangling");
    }

    // The status of GetPath is ignored: a lookup that fails shows as a null Path(), which becomes
    // "(none)" because a std::string cannot be built from null.
    std::string PathOf(const char* entry, bool traverse) {
        BPath path;
        BEntry((dir / entry).c_str(), traverse).GetPath(&path);
        return path.Path() != nullptr ? path.Path() : "(none)";
    }

    testsupport::TempDir folder;
    // A reference into folder, so folder has to stay declared first: members are initialised in
    // the order of their declaration.
    const fs::path& dir = folder.Path();
};

TEST_F(Storage, EntriesFollowLinksOnlyWhenAskedAndLeaveNoPathForADanglingOne) {
    // Only the directory is made canonical and the name is appended afterwards. Resolving the
    // whole path would turn "link" into file.bin and spoil the expectation for the untraversed
    // link.
    const std::string file = (fs::canonical(dir) / "file.bin").string();
    EXPECT_EQ(PathOf("file.bin", true), file);
    EXPECT_EQ(PathOf("link", true), file);
    EXPECT_EQ(PathOf("link-to-link", true), file);
    EXPECT_EQ(PathOf("link", false), (fs::canonical(dir) / "link").string());
    EXPECT_EQ(PathOf("dangling", true), "(none)");
    // An entry that does not exist (yet) in an existing directory still has its path.
    EXPECT_EQ(PathOf("gone", true), (fs::canonical(dir) / "gone").string());
    // Here the parent is missing, not just the last name, and that is an error.
    EXPECT_EQ(BEntry((dir / "no-such-dir" / "x").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
}

// Slashes after a folder's name say nothing more of it, however many there are.
TEST_F(Storage, TrailingSlashesResolveAsNone) {
    fs::create_directory(dir / "sub");
    const std::string resolved = (fs::canonical(dir) / "sub").string();
    for (const char* spelled : {"sub", "sub/", "sub//", "sub///"}) {
        EXPECT_EQ(PathOf(spelled, true), resolved) << spelled;
        entry_ref ref;
        ASSERT_EQ(get_ref_for_path((dir / spelled).c_str(), &ref), B_OK) << spelled;
        EXPECT_EQ(ref, entry_ref(fs::canonical(dir).c_str(), "sub")) << spelled;
    }
}

TEST_F(Storage, RefsTravelInMessagesByName) {
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path((dir / "file.bin").c_str(), &ref), B_OK);
    BMessage message(B_REFS_RECEIVED);
    message.AddRef("refs", &ref);
    entry_ref found;
    EXPECT_EQ(message.FindRef("refs", &found), B_OK);
    EXPECT_EQ(found, ref);
    EXPECT_EQ(message.FindRef("other", &found), B_NAME_NOT_FOUND);
    // Indexes start at 0 and one ref was added, so index 1 is already past the end.
    EXPECT_EQ(message.FindRef("refs", 1, &found), B_NAME_NOT_FOUND);
}

}  // namespace
