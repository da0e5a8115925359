// The panel's commands as the user gives them, on the kit's core: buttons and file-panel replies
// go through the window's queue and are handled on its thread, in order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <AppDefs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>

#include "archive_maker.h"
#include "file_bytes.h"
#include "image_fixture.h"
#include "port_variable.h"
#include "recording_backend.h"
#include "stdoutcapture.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

namespace fs = std::filesystem;

// Drives a real window from the test's thread and judges it by what it leaves behind: label texts,
// recorded alerts and the simulated copier's files. A press, a choice or a posted message is
// handled later, on the window's thread. Settle() therefore posts one more message, with this
// code, to the sentinel and waits for its answer; a test must settle before it looks at any
// result. SetUp() points the port at a temporary directory, where the bytes sent can be read back.
constexpr uint32 kSentinelCommand = 0x534e544c;  // 'SNTL'

// Answers the last message of a step, so the test knows every earlier one was handled.
class Sentinel : public BHandler {
public:
    // Runs on the window's thread. A promise can be fulfilled once, so a second message without a
    // new promise would throw here.
    void MessageReceived(BMessage*) override { reached.set_value(); }
    std::promise<void> reached;
};

class PanelCommands : public testing::Test {
protected:
    void SetUp() override {
        port.emplace("sim:" + copier.Path().string() + ",requests");
        window->AddHandler(&sentinel);
        window->Show();
        fixture::HeaderFields header;
        header.title = "PANEL TEST";
        header.sizeExponent = 9;  // 4 Mbit
        header.country = 1;
        header.maker = 0x01;
        header.mapByte = 0x20;  // laid out as a real LoROM header
        header.resetVector = 0x8000;
        // A copier header that counts the image's 64 blocks.
        image = fixture::Image(4 * fixture::kMbit + fixture::kCopierHeader)
                    .Byte(0, 64)
                    .Header(fixture::kHeaderedLoRomHeader, header)
                    .WriteTo(files.Path(), "panel.smc");
    }

    void TearDown() override {
        // The sentinel belongs to the fixture and not to the window, so it is taken off before the
        // window goes. The loop is still running, hence the lock.
        window->Lock();
        window->RemoveHandler(&sentinel);
        window->Unlock();
        window->Quit();
        // Comes after Quit(), so that the setting stays in place for as long as the window can
        // open the port.
        port.reset();
    }

    // Returns once the button's message is queued; its effect shows after the next Settle().
    void Press(BButton* button) { button->Invoke(); }
    // The user chooses once the panel is on screen, as its peer reports it.
    void Choose(const std::string& path) {
        // Showing the file panel is itself the result of a queued press. Without this wait there
        // might be no panel yet to choose in.
        Settle();
        ASSERT_TRUE(backend.ChooseInFilePanel({path}));
    }

    // Waits until the window has handled everything sent to it so far.
    void Settle() {
        // A fresh promise for each wait, with its future taken before the message is posted, as
        // the answer may come at once.
        sentinel.reached = std::promise<void>();
        auto reached = sentinel.reached.get_future();
        BMessage last(kSentinelCommand);
        // The queue is worked off in order, so the answer proves that messages queued before this
        // call are done. It says nothing of ones posted after it.
        window->PostMessage(&last, &sentinel);
        // The time limit turns a stuck window into a failure instead of a test run that hangs.
        // ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(reached.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }

    bool PortWasOpened() const { return fs::exists(copier.Path() / "requests.log"); }
    // A zip of the image, under the names given, with a text beside it.
    std::string Zip(const std::vector<std::string>& names) const {
        // The members share the same bytes and differ in name alone, so a test of several images
        // has to tell them apart by name. The text comes first, which makes "first image" differ
        // from "first member".
        const std::string bytes = testsupport::ReadText(image);
        std::vector<archivetest::Member> members = {{"readme.txt", "not an image"}};
        for (const std::string& name : names) {
            members.push_back({name, bytes});
        }
        const std::string zip = files.File("set.zip");
        archivetest::WriteArchive(zip, archivetest::Form::kZip, members);
        return zip;
    }
    std::string Wire() const {
        // A file that isn't there gives an empty string, the same as one with no bytes.
        std::ifstream in(copier.Path() / "wire.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared before the window, so it exists when the window is built and is destroyed after the
    // window has quit.
    testsupport::RecordingBackend backend;
    fixture::TempDir files;
    fixture::TempDir copier;
    std::optional<testsupport::ScopedPortVariable> port;
    // A plain pointer, since Quit() destroys the window; a delete or a smart pointer's release
    // would do so twice. The panel below is the window's child and goes with it.
    SwcWindow* window = new SwcWindow(kMainWindowFrame);
    SwcView* panel = window->PanelView();
    Sentinel sentinel;
    std::string image;
};

TEST_F(PanelCommands, InformationAndTransferShowTheFilePanelAndRememberWhichAsked) {
    Press(panel->button1);  // Transfer
    Settle();
    EXPECT_TRUE(is_transfer);
    Press(panel->button2);  // Information
    Settle();
    EXPECT_FALSE(is_transfer);
    EXPECT_EQ(backend.FilePanels().size(), 2u);
    EXPECT_TRUE(panel->filepanel->IsShowing());
    EXPECT_FALSE(PortWasOpened());
}

TEST_F(PanelCommands, InformationThenAChoiceFillsTheLabelsWithoutOpeningThePort) {
    Press(panel->button2);
    Choose(image);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    EXPECT_STREQ(panel->sview14->Text(), "4 Mbit");
    EXPECT_STREQ(panel->sview17->Text(), "Nintendo");
    EXPECT_FALSE(panel->filepanel->IsShowing());
    // The panel keeps the resolved path. Comparing with the plain one would fail wherever the
    // temporary directory itself lies behind a link.
    EXPECT_EQ(panel->imagepath.Path(), fs::canonical(image).string());
    EXPECT_FALSE(PortWasOpened());
}

TEST_F(PanelCommands, AChosenLinkStandsForTheFileItPointsTo) {
    const fs::path link = files.Path() / "link.smc";
    fs::create_symlink(image, link);
    Press(panel->button2);
    Choose(link.string());
    Settle();
    EXPECT_EQ(panel->imagepath.Path(), fs::canonical(image).string());
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
}

TEST_F(PanelCommands, TransferThenInformationThenAChoiceOnlyIdentifies) {
    Press(panel->button1);
    // Both presses are queued before the choice, and both set the one flag is_transfer, so the
    // later press decides what the choice does.
    Press(panel->button2);
    Choose(image);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    EXPECT_FALSE(PortWasOpened());
}

TEST_F(PanelCommands, TransferThenAChoiceIdentifiesAndUploads) {
    Press(panel->button1);
    Choose(image);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    EXPECT_TRUE(PortWasOpened());
    EXPECT_FALSE(Wire().empty());
}

// A choice, a drop or the command line may name an archive: its image is what the panel shows and
// what Transfer sends.
TEST_F(PanelCommands, AZipsOneImageIsShownAndSent) {
    const std::string zip = Zip({"games/panel.smc"});
    Press(panel->button2);
    Choose(zip);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    EXPECT_TRUE(backend.Alerts().empty());

    Press(panel->button1);
    Choose(zip);
    Settle();
    // The message after << is evaluated on failure alone, when there is an alert for front() to
    // return.
    EXPECT_TRUE(backend.Alerts().empty()) << backend.Alerts().front().text;
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(image);
    // The copier's memory must match the file from byte 512 on: the copier header at its start is
    // not part of what gets stored.
    EXPECT_EQ(testsupport::ReadBytes(copier.File("memory.bin")),
              std::vector<uint8_t>(bytes.begin() + 512, bytes.end()));
}

TEST_F(PanelCommands, AZipOfSeveralShowsTheFirstAndTransferRefusesIt) {
    const std::string zip = Zip({"a.smc", "b.smc", "c.smc"});
    Press(panel->button2);
    Choose(zip);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    ASSERT_EQ(backend.Alerts().size(), 1u);
    EXPECT_EQ(backend.Alerts()[0].text, fs::canonical(zip).string() +
                                            " holds 3 images; the panel shows the first, a.smc. "
                                            "The others: b.smc, c.smc.");

    Press(panel->button1);
    Choose(zip);
    Settle();
    // Alerts add up over the test: the first is the notice from the Information half, the second
    // the refusal.
    ASSERT_EQ(backend.Alerts().size(), 2u);
    EXPECT_EQ(backend.Alerts()[1].type, B_STOP_ALERT);
    EXPECT_NE(backend.Alerts()[1].text.find("Nothing was sent to the copier."), std::string::npos);
    // The port is looked at once, at the end, and so covers both halves.
    EXPECT_FALSE(PortWasOpened());
}

// A command line's "ARCHIVE:MEMBER" comes as the archive's entry with the member beside it.
TEST_F(PanelCommands, AMemberNamedBesideTheArchivesEntryIsShown) {
    const std::string zip = files.File("set.zip");
    fixture::HeaderFields header;
    header.title = "OTHER";
    header.mapByte = 0x20;
    header.resetVector = 0x8000;
    archivetest::WriteArchive(
        zip, archivetest::Form::kZip,
        {{"x/other.smc", testsupport::ReadText(fixture::Image(4 * fixture::kMbit + 512)
                                                   .Header(fixture::kHeaderedLoRomHeader, header)
                                                   .WriteTo(files.Path(), "other.smc"))},
         {"x/panel.smc", testsupport::ReadText(image)}});
    BMessage open(B_SIMPLE_DATA);
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path(zip.c_str(), &ref), B_OK);
    open.AddRef("refs", &ref);
    open.AddString(kMemberField, "x/other.smc");
    open.AddRef("refs", &ref);
    open.AddString(kMemberField, "x/panel.smc");
    window->PostMessage(&open, panel);
    Settle();
    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST") << "the last one stays on show";
    EXPECT_EQ(panel->imagemember, "x/panel.smc");
    EXPECT_TRUE(backend.Alerts().empty());
}

// A drop of good files with a folder and a FIFO among them: the files are identified, the others
// passed over and named in one line on the console, with no alert that waits for a click.
TEST_F(PanelCommands, ADropIdentifiesItsFilesAndNamesWhatIsNoFileInOneLine) {
    const std::string folder = (files.Path() / "folder").string();
    const std::string fifo = (files.Path() / "fifo").string();
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    BMessage drop(B_SIMPLE_DATA);
    // The image stands at both ends, so the second report shows that the drop is still worked
    // through after the folder and the FIFO.
    for (const std::string& path : {image, folder, fifo, image}) {
        entry_ref ref;
        ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
        drop.AddRef("refs", &ref);
    }
    StdoutCapture output;
    // The printing happens on the window's thread: the capture must start before the message is
    // posted and stop after Settle(), or part of the text is missed.
    output.Start();
    window->PostMessage(&drop, panel);
    Settle();
    const std::string printed = output.Stop();

    EXPECT_STREQ(panel->sview13->Text(), "PANEL TEST");
    EXPECT_TRUE(backend.Alerts().empty());
    // The line breaks at both ends of the text make it match as a whole line, with the names in
    // the order of the drop.
    EXPECT_NE(printed.find("\nNot identified, as no image files: " + folder + " (a folder), " +
                           fifo + " (a FIFO).\n"),
              std::string::npos)
        << printed;
    // Checked before the count, because "Velk Error" contains "Velk " and would be counted as a
    // report too.
    EXPECT_EQ(printed.find("Velk Error"), std::string::npos) << printed;
    std::size_t reports = 0;
    for (auto at = printed.find("Velk "); at != std::string::npos;
         at = printed.find("Velk ", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 2u) << "the two files' reports: " << printed;
}

TEST_F(PanelCommands, AReplyWithoutRefsDoesNothing) {
    Press(panel->button1);
    BMessage empty(B_REFS_RECEIVED);
    window->PostMessage(&empty, panel);
    Settle();
    // The press stays in force: an empty reply does not reset the flag.
    EXPECT_TRUE(is_transfer);
    EXPECT_STREQ(panel->sview13->Text(), "");
    EXPECT_FALSE(PortWasOpened());
}

TEST_F(PanelCommands, CancellingTheFilePanelDoesNothing) {
    Press(panel->button2);
    Settle();
    ASSERT_TRUE(backend.CancelFilePanel());
    Settle();
    EXPECT_STREQ(panel->sview12->Text(), "");
    EXPECT_FALSE(panel->filepanel->IsShowing());
}

TEST_F(PanelCommands, UnlockAndRunCartSendTheirFramesWithNoFileChosen) {
    Press(panel->button3);
    Settle();
    // The last byte equals the five before it and 0x81 combined by XOR: 06 ^ 81 = 87. In the next
    // check, 05 ^ 02 ^ 81 = 86 and 06 ^ 02 ^ 81 = 85. That check expects 19 bytes, not 28, so the
    // record starts anew with the second press.
    EXPECT_EQ(Wire(), std::string("\xD5\xAA\x96\x06\x00\x00\x00\x00\x87", 9));
    Press(panel->button4);
    Settle();
    // Two frames, then the bare strobe toggle latches the last byte once more.
    EXPECT_EQ(Wire(), std::string("\xD5\xAA\x96\x05\x02\x00\x00\x00\x86"
                                  "\xD5\xAA\x96\x06\x02\x00\x00\x00\x85\x85",
                                  19));
    EXPECT_FALSE(panel->imageref.IsSet());
}

}  // namespace
