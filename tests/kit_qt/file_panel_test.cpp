// The file panel on Qt: a file dialog whose choice or cancel reaches the panel's target, that
// takes the kinds of entry the panel allows, and opens where the last choice was.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <FilePanel.h>
#include <Messenger.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "qt_test_support.h"
#include "recorder.h"
#include "scoped_variable.h"
#include "temp_dir.h"

namespace {

using namespace kit_qt_test;

constexpr const char* kSignature = "application/x-vnd.Dravlet-kit-test";
constexpr uint32 kOpen = 0x4f50454e;  // 'OPEN'

// A directory with an image, a link to it and a folder, removed with the object.
class ImageDirectory : public testsupport::TempDir {
public:
    // The image is an empty file. The link's target is relative, so it is resolved from the
    // directory that holds the link.
    ImageDirectory() {
        std::fclose(std::fopen(File("game.smc").c_str(), "w"));
        symlink("game.smc", File("link.smc").c_str());
        std::filesystem::create_directory(File("folder"));
    }
};

// One round of the test below: what is typed, and the message that has to come back for it.
struct Choice {
    const char* file;  // null: the user cancels
    uint32 reply;
    const char* chosen;  // what the reply names, within the directory
};

TEST(FilePanelOnQt, ChoiceAndCancelReachThePanelsTargetAndTheDialogServesEveryShow) {
    const ImageDirectory images;
    const Choice choices[] = {
        {"game.smc", B_REFS_RECEIVED, "game.smc"},
        // The link itself: whoever reads the choice follows it if they wish.
        {"link.smc", B_REFS_RECEIVED, "link.smc"},
        {nullptr, B_CANCEL, nullptr},
    };

    BApplication app(kSignature);
    auto* window = new RecorderWindow({{"open", kOpen}});
    RecorderView* recorder = window->Recorder();
    BMessenger target(recorder);
    // The panel gets no start directory, hence the check for the home directory in the first round
    // below.
    BFilePanel panel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE, false, nullptr, nullptr, false,
                     true);
    recorder->On(kOpen, [&](RecorderView&) {
        panel.Show();
        return 0;
    });
    window->Show();

    RunWithScript(app, [&] {
        // A running total over all rounds, because WaitForRecords is given the number of records
        // since the start: 2 after the first choice, 4 after the second, 6 after the cancel.
        size_t handled = 0;
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.file != nullptr ? choice.file : "cancel");
            Click(window, "open");
            // The dialog may not exist yet or may still be hidden after the press, so both are
            // waited for before it is used.
            ASSERT_TRUE(WaitOnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(&panel);
                return dialog != nullptr && dialog->isVisible();
            }));
            OnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(&panel);
                // True in the first round only. Later rounds come after a choice, which may have
                // moved the dialog to another directory.
                if (handled == 0) {
                    EXPECT_EQ(dialog->directory(), QDir::home());
                }
                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
                EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
                if (choice.file == nullptr) {
                    // Returning leaves only this lambda. The wait and the checks below run for a
                    // cancel too, with B_CANCEL and an empty path expected.
                    dialog->reject();
                    return;
                }
                // As the user would type it.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                // A failed ASSERT inside the lambda also leaves just the lambda, but it keeps the
                // null pointer from being used in the next line.
                ASSERT_NE(name, nullptr);
                // The full path is typed, so the choice does not depend on the directory the
                // dialog happens to show.
                name->setText(QString::fromStdString(images.File(choice.file)));
                // QFileDialog declares accept as protected, so it is invoked by name through the
                // meta-object. The direct connection runs it before this call returns.
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            });
            handled += 2;  // the press, then the panel's reply
            ASSERT_TRUE(recorder->WaitForRecords(handled));
            const Record reply = recorder->Records().back();
            EXPECT_EQ(reply.what, choice.reply);
            // The path of the link is expected for link.smc, not that of game.smc. A cancel has no
            // chosen name and expects an empty path.
            EXPECT_EQ(reply.refPath, choice.chosen != nullptr ? images.File(choice.chosen) : "");
            EXPECT_TRUE(reply.onWindowThread);
            // The same dialog is used again in the next round. Without waiting until it is hidden,
            // that round's wait for a visible dialog could be met by this showing.
            EXPECT_TRUE(WaitOnGui([&] { return !Backend().FilePanelDialog(&panel)->isVisible(); }));
        }
    });
}

// One panel of the test below, with the flavors it is made with and a single entry typed into it.
struct Kind {
    const char* name;
    uint32 flavors;
    const char* typed;  // and taken with Open
    bool chosen;        // else the dialog stays, showing the folder typed if it was one
};

TEST(FilePanelOnQt, TakesTheKindsOfEntryThePanelAllowsAndOpensWhereTheLastChoiceWas) {
    const ImageDirectory images;
    // B_FILE_NODE and B_DIRECTORY_NODE are bits that may be combined. The same folder is taken or
    // merely entered depending on whether the directory bit is set.
    const Kind kinds[] = {
        {"files and folders: a folder", B_FILE_NODE | B_DIRECTORY_NODE, "folder", true},
        {"files and folders: a file", B_FILE_NODE | B_DIRECTORY_NODE, "game.smc", true},
        {"files: a folder is opened", B_FILE_NODE, "folder", false},
        {"folders: a folder", B_DIRECTORY_NODE, "folder", true},
        {"folders: a file is refused", B_DIRECTORY_NODE, "game.smc", false},
    };
    // The last choice of an earlier run was made in the images' folder.
    const testsupport::TempDir configuration;
    // Set before any panel is made, and restored when the test ends. The file written below lies
    // under this directory at the relative name that RememberDirectory is given.
    const testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", configuration.Path().string());
    std::filesystem::create_directory(configuration.Path() / "dravlet");
    // The temporary stream is flushed and closed at the end of this statement, so the folder is on
    // disk before a panel can read it.
    std::ofstream(configuration.Path() / "dravlet" / "last-folder")
        << images.Path().string() << "\n";

    BApplication app(kSignature);
    auto* window = new RecorderWindow({{"open", kOpen}});
    RecorderView* recorder = window->Recorder();
    BMessenger target(recorder);
    // Held by pointer so that each panel keeps its address while the vector grows. The backend
    // looks up a dialog by that address.
    std::vector<std::unique_ptr<BFilePanel>> panels;
    for (const Kind& kind : kinds) {
        panels.push_back(std::make_unique<BFilePanel>(B_OPEN_PANEL, &target, nullptr, kind.flavors,
                                                      false, nullptr, nullptr, false, true));
        panels.back()->RememberDirectory("dravlet/last-folder");
    }
    // Shared by the script's loop, which advances it, and the handler, which shows the panel it
    // selects. It moves on only after the reply of the round has arrived, so a press cannot show
    // the wrong panel.
    size_t current = 0;
    recorder->On(kOpen, [&](RecorderView&) {
        panels[current]->Show();
        return 0;
    });
    window->Show();

    RunWithScript(app, [&] {
        size_t handled = 0;
        for (current = 0; current < std::size(kinds); ++current) {
            const Kind& kind = kinds[current];
            const BFilePanel* panel = panels[current].get();
            SCOPED_TRACE(kind.name);
            Click(window, "open");
            ASSERT_TRUE(WaitOnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(panel);
                return dialog != nullptr && dialog->isVisible();
            }));
            const std::string typed = images.File(kind.typed);
            OnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(panel);
                // Holds in every round. The first round chooses the folder itself, yet the next
                // panel must open in the directory that contains it, not inside it.
                EXPECT_EQ(dialog->directory().absolutePath().toStdString(), images.Path().string());
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(typed));
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            });
            // An accepted entry closes the round with its reply. Otherwise accept leaves the
            // dialog open, and the round goes on below to cancel it.
            if (kind.chosen) {
                handled += 2;  // the press, then the panel's reply
                ASSERT_TRUE(recorder->WaitForRecords(handled));
                const Record reply = recorder->Records().back();
                EXPECT_EQ(reply.what, static_cast<uint32>(B_REFS_RECEIVED));
                EXPECT_EQ(reply.refPath, typed);
                continue;
            }
            OnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(panel);
                EXPECT_TRUE(dialog->isVisible()) << "nothing was chosen";
                // For files only, typing the folder moves the dialog into it. For folders only,
                // typing game.smc leaves it where it was.
                EXPECT_EQ(dialog->directory().absolutePath().toStdString(),
                          std::filesystem::is_directory(typed) ? typed : images.Path().string());
                // Cancelling gives the refused rounds two records as well, so the total stays in
                // step for the next round.
                dialog->reject();
            });
            handled += 2;  // the press, then the cancel
            ASSERT_TRUE(recorder->WaitForRecords(handled));
            EXPECT_EQ(recorder->Records().back().what, static_cast<uint32>(B_CANCEL));
        }
    });
}

// One panel shown by two commands says by its title which of them showed it, also when the second
// comes while the panel is still open.
TEST(FilePanelOnQt, TitleIsTheOneSetOnThePanelsWindowBeforeEachShow) {
    constexpr uint32 kOther = 0x4f544852;  // 'OTHR'
    BApplication app(kSignature);
    auto* window = new RecorderWindow({{"open", kOpen}, {"other", kOther}});
    RecorderView* recorder = window->Recorder();
    BMessenger target(recorder);
    BFilePanel panel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE, false, nullptr, nullptr, false,
                     true);
    // Makes a handler for one command. The title is captured by value because this parameter is
    // gone when the handler runs; the literals passed in last for the whole program.
    const auto showTitled = [&](const char* title) {
        return [&panel, title](RecorderView&) {
            // The title is set on each showing, since the panel is shared and would otherwise keep
            // the title of the command used before.
            panel.Window()->SetTitle(title);
            panel.Show();
            return 0;
        };
    };
    recorder->On(kOpen, showTitled("Open: choose a file"));
    recorder->On(kOther, showTitled("Other: choose a file"));
    window->Show();

    RunWithScript(app, [&] {
        // Returns whether the title appeared in time, so that a failure is reported at the line of
        // the caller.
        const auto titled = [&](const char* title) {
            return WaitOnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(&panel);
                return dialog != nullptr && dialog->isVisible() && dialog->windowTitle() == title;
            });
        };
        Click(window, "open");
        EXPECT_TRUE(titled("Open: choose a file"));
        // The panel has not been closed since the first press, so this one has to retitle a dialog
        // that is already visible.
        Click(window, "other");
        EXPECT_TRUE(titled("Other: choose a file"));
        EXPECT_STREQ(panel.Window()->Title(), "Other: choose a file");
        OnGui([&] { Backend().FilePanelDialog(&panel)->reject(); });
        // Two presses and one cancel: showing an open panel a second time brings no reply of its
        // own.
        ASSERT_TRUE(recorder->WaitForRecords(3));
        Click(window, "open");
        EXPECT_TRUE(titled("Open: choose a file"));
        OnGui([&] { Backend().FilePanelDialog(&panel)->reject(); });
        // Two more records, the third press and its cancel.
        EXPECT_TRUE(recorder->WaitForRecords(5));
    });
}

}  // namespace
