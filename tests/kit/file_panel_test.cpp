// The file panel on the kit's core: its replies, which entries it lets the user choose, and the
// folder of the last choice that it keeps for the next run.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <FilePanel.h>
#include <Looper.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "recording_backend.h"
#include "scoped_variable.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A recording backend takes the desktop's place: a test shows a panel, answers for the user with
// ChooseInFilePanel or CancelFilePanel, then checks the reply that reached a looper or the setting
// file on disk. Replies pass from the looper's thread to the test's through a locked queue. The
// fixture points XDG_CONFIG_HOME into a temporary folder, so the setting read and written there is
// the test's own. RememberDirectory comes before Show in these tests because the kept folder is
// read when the panel is first shown.
constexpr const char* kSetting = "dravlet/last-folder";

// Keeps the panel's replies for the test to take in order.
class Replies : public BLooper {
public:
    // Runs on the looper's thread; the queue gets a copy, since the looper disposes of the message
    // after this call.
    void MessageReceived(BMessage* message) override {
        std::lock_guard lock(fMutex);
        fReplies.push_back(*message);
        fArrived.notify_all();
    }

    // The next reply, once it came; a message without a code when none comes within a minute.
    BMessage Next() {
        std::unique_lock lock(fMutex);
        // The count is tested before any waiting, so a reply that came before this call is
        // returned at once and a spurious wake-up is not taken for one.
        if (!fArrived.wait_for(lock, std::chrono::minutes(1),
                               [this] { return fTaken < fReplies.size(); })) {
            // Its code is 0, neither B_REFS_RECEIVED nor B_CANCEL, so a missing reply fails the
            // test instead of hanging it.
            return BMessage();
        }
        return fReplies[fTaken++];
    }

private:
    std::mutex fMutex;
    std::condition_variable fArrived;
    std::vector<BMessage> fReplies;
    // Index of the next reply to hand out. Replies stay in the vector: with two arrived and two
    // taken, it equals the size and Next waits for a third.
    size_t fTaken = 0;
};

// A file that cannot be opened reads as empty, so a setting that was not written fails the
// comparison with a folder's path.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FilePanel : public testing::Test {
protected:
    FilePanel() {
        fs::create_directory(images);
        std::ofstream(images / "game.smc") << "x";
        fs::create_symlink(images / "game.smc", images / "link");
    }

    // A panel that replies to replies, for one file at a time.
    std::unique_ptr<BFilePanel> NewPanel(uint32 flavors = B_FILE_NODE,
                                         const entry_ref* directory = nullptr) {
        // After flavors: one entry at a time, no message or filter given, not modal, and hidden
        // once answered, which is why IsShowing turns false after a choice and after a cancel.
        return std::make_unique<BFilePanel>(B_OPEN_PANEL, &target, directory, flavors, false,
                                            nullptr, nullptr, false, true);
    }

    testsupport::RecordingBackend backend;
    testsupport::TempDir folder;
    // Members are built in the order written, so folder exists before these paths and config
    // before configHome uses it. Only the temporary folder goes through canonical, which needs an
    // existing path; images is created later, in the constructor's body.
    const fs::path images = fs::canonical(folder.Path()) / "images";
    const fs::path config = fs::canonical(folder.Path()) / "config";
    const fs::path setting = config / kSetting;
    testsupport::ScopedVariable configHome{"XDG_CONFIG_HOME", config.c_str()};
    // No delete matches this: once running, a looper is deleted by its own Quit, which TearDown
    // calls.
    Replies* replies = new Replies;
    BMessenger target{replies};

    void SetUp() override { replies->Run(); }
    void TearDown() override { replies->Quit(); }
};

TEST_F(FilePanel, RepliesWithTheChosenEntryOrCancels) {
    const auto panel = NewPanel();
    panel->Show();
    ASSERT_TRUE(
        backend.ChooseInFilePanel({(images / "link").string(), (images / "game.smc").string()}));
    const BMessage chosen = replies->Next();
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_EQ(chosen.what, static_cast<uint32>(B_REFS_RECEIVED));
    entry_ref ref;
    ASSERT_EQ(chosen.FindRef("refs", &ref), B_OK);
    EXPECT_EQ(ref.name, "link");  // the link itself: following it is the receiver's choice
    EXPECT_EQ(chosen.FindRef("refs", 1, &ref), B_NAME_NOT_FOUND);  // one at a time

    panel->Show();
    ASSERT_TRUE(backend.CancelFilePanel());
    EXPECT_EQ(replies->Next().what, static_cast<uint32>(B_CANCEL));
    EXPECT_FALSE(panel->IsShowing());
}

TEST_F(FilePanel, TellsItsPeerWhichKindsOfEntryMayBeChosen) {
    struct Kinds {
        uint32 flavors;
        bool filesOnly;
        bool directoriesOnly;
    };
    const Kinds kinds[] = {
        {B_FILE_NODE, true, false},
        {B_DIRECTORY_NODE, false, true},
        {B_FILE_NODE | B_DIRECTORY_NODE, false, false},  // files and folders alike
    };
    for (const Kinds& kind : kinds) {
        SCOPED_TRACE(kind.flavors);
        // The panel is a temporary and gone after this statement; what is checked is the state the
        // backend recorded as it was shown.
        NewPanel(kind.flavors)->Show();
        const kit::FilePanelState shown = backend.FilePanels().back();
        EXPECT_EQ(shown.filesOnly, kind.filesOnly);
        EXPECT_EQ(shown.directoriesOnly, kind.directoriesOnly);
    }
}

TEST_F(FilePanel, AnAnswerForAPanelThatIsGoneIsRefused) {
    auto panel = NewPanel();
    panel->Show();
    // Copied while the panel lives, so that the answer below can still be sent once its receiver
    // is destroyed.
    const BMessenger answers = backend.FilePanels().back().messenger;
    ASSERT_TRUE(answers.IsValid());
    panel.reset();
    const BMessage choice = kit::FilePanelChoice({(images / "game.smc").string()});
    EXPECT_EQ(answers.SendMessage(&choice), B_BAD_PORT_ID);
}

// What the setting holds as the program starts, and whether the panel opens in images for it.
struct KeptFolder {
    const char* name;
    std::function<void(const fs::path& setting, const fs::path& images)> make;
    bool opensThere;
};

void Write(const fs::path& file, const std::string& text) {
    // A file stream creates no folders, so the parents come first. The stream is a temporary,
    // closed by the end of its statement, so the text is in the file when Write returns.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST_F(FilePanel, OpensInTheKeptFolderOnlyWhenTheSettingNamesOneThatIsThere) {
    const KeptFolder cases[] = {
        {"nothing kept", [](const fs::path&, const fs::path&) {}, false},
        {"a folder",
         [](auto& file, auto& imagesFolder) { Write(file, imagesFolder.string() + "\n"); }, true},
        {"a folder without a newline",
         [](auto& file, auto& imagesFolder) { Write(file, imagesFolder.string()); }, true},
        {"a folder that is gone",
         [](auto& file, auto& imagesFolder) {
             Write(file, (imagesFolder / "gone").string() + "\n");
         },
         false},
        {"a file, not a folder",
         [](auto& file, auto& imagesFolder) {
             Write(file, (imagesFolder / "game.smc").string() + "\n");
         },
         false},
        {"a relative path", [](auto& file, auto&) { Write(file, "images\n"); }, false},
        {"an empty file", [](auto& file, auto&) { Write(file, ""); }, false},
        {"longer than a path",
         [](auto& file, auto& imagesFolder) {
             // Repeated slashes still name the images folder, so the length alone is what makes
             // this setting unusable.
             Write(file, imagesFolder.string() + std::string(PATH_MAX, '/'));
         },
         false},
        {"a folder in its place", [](auto& file, auto&) { fs::create_directories(file); }, false},
        {"a FIFO in its place",  // read without waiting for a writer
         [](auto& file, auto&) {
             fs::create_directories(file.parent_path());
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         },
         false},
    };
    entry_ref given;
    ASSERT_EQ(get_ref_for_path(folder.Path().c_str(), &given), B_OK);
    const std::string givenPath = given.directory + "/" + given.name;
    for (const KeptFolder& kept : cases) {
        SCOPED_TRACE(kept.name);
        fs::remove_all(config);
        kept.make(setting, images);
        // With no start directory of its own the panel's default is the empty one.
        for (const entry_ref* directory :
             {static_cast<const entry_ref*>(nullptr), &std::as_const(given)}) {
            // What the panel falls back to: for the empty file, first the empty default and then
            // givenPath. A kept folder that is there wins over both.
            const std::string otherwise = directory != nullptr ? givenPath : "";
            const auto panel = NewPanel(B_FILE_NODE, directory);
            panel->RememberDirectory(kSetting);
            EXPECT_EQ(panel->StartDirectory(), otherwise) << "read as the panel is first shown";
            panel->Show();
            const std::string expected = kept.opensThere ? images.string() : otherwise;
            EXPECT_EQ(panel->StartDirectory(), expected);
            EXPECT_EQ(backend.FilePanels().back().startDirectory, expected);
        }
    }
}

TEST_F(FilePanel, KeepsTheFolderOfEachChoiceForTheNextRun) {
    const auto panel = NewPanel();
    panel->RememberDirectory(kSetting);
    panel->Show();
    // Chosen through a link in another folder: the folder of the entry chosen is kept.
    fs::create_directory(images / "sub");
    // Following this link would keep images; the expected setting is images/sub.
    fs::create_symlink(images / "game.smc", images / "sub" / "game.smc");
    ASSERT_TRUE(backend.ChooseInFilePanel({(images / "sub" / "game.smc").string()}));
    // Read without waiting for the reply, so the setting must be written by the time
    // ChooseInFilePanel returns.
    EXPECT_EQ(Contents(setting), (images / "sub").string() + "\n");
    // Folders made for the user alone, and no temporary file left beside the setting.
    EXPECT_EQ(fs::status(setting.parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(setting.parent_path()), {}), 1);

    ASSERT_TRUE(backend.ChooseInFilePanel({(images / "game.smc").string()}));
    EXPECT_EQ(Contents(setting), images.string() + "\n") << "the last choice replaces it";
    ASSERT_TRUE(backend.CancelFilePanel());
    EXPECT_EQ(Contents(setting), images.string() + "\n") << "a cancel keeps it";

    // A new panel given no start directory stands for the next run: images can reach it only
    // through the setting.
    const auto nextRun = NewPanel();
    nextRun->RememberDirectory(kSetting);
    nextRun->Show();
    EXPECT_EQ(nextRun->StartDirectory(), images.string());

    // A panel that was not asked to keep it leaves the setting alone.
    fs::remove(setting);
    const auto forgetful = NewPanel();
    forgetful->Show();
    ASSERT_TRUE(backend.ChooseInFilePanel({(images / "game.smc").string()}));
    EXPECT_FALSE(fs::exists(setting));
}

TEST_F(FilePanel, KeepsItsFolderWhereTheXdgBaseDirectoriesSay) {
    const fs::path home = fs::canonical(folder.Path()) / "home";
    const testsupport::ScopedVariable homeVariable("HOME", home.c_str());
    struct Place {
        const char* configHome;  // null: unset
        fs::path kept;
    };
    const Place places[] = {
        {config.c_str(), setting},
        {nullptr, home / ".config" / kSetting},
        {"relative/config", home / ".config" / kSetting},  // only an absolute path counts
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.configHome != nullptr ? place.configHome : "unset");
        // Both possible places are emptied, so the setting found below was written in this round
        // and not by the row before.
        fs::remove_all(config);
        fs::remove_all(home);
        const testsupport::ScopedVariable configVariable("XDG_CONFIG_HOME", place.configHome);
        const auto panel = NewPanel();
        panel->RememberDirectory(kSetting);
        panel->Show();
        ASSERT_TRUE(backend.ChooseInFilePanel({(images / "game.smc").string()}));
        EXPECT_EQ(Contents(place.kept), images.string() + "\n");
    }
}

TEST_F(FilePanel, AChoiceWhoseFolderCannotBeKeptIsStillReplied) {
    // With a regular file at config, the folder dravlet cannot be created beneath it, so keeping
    // the choice fails.
    Write(config, "a file where the configuration folder should be");
    const auto panel = NewPanel();
    panel->RememberDirectory(kSetting);
    panel->Show();
    ASSERT_TRUE(backend.ChooseInFilePanel({(images / "game.smc").string()}));
    entry_ref ref;
    EXPECT_EQ(replies->Next().FindRef("refs", &ref), B_OK);
    EXPECT_EQ(ref.name, "game.smc");
}

}  // namespace
