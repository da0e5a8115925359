// The program's buttons and file dialog on real Qt widgets: Information fills the nine labels,
// Transfer-then-Information only identifies, a chosen link is followed, Unlock and Run Cart reach
// the copier; the port is opened only by the actions that need it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "file_bytes.h"
#include "program_on_qt.h"
#include "qt_test_support.h"
#include "swcview.h"
#include "swcwindow.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;
using e2e::Labels;
using fixture::HeaderFields;
using fixture::Image;
using fixture::kMbit;

using fixture::kHeadered8Mbit;
using fixture::kHeaderless8Mbit;

// One image to write to disk and the nine labels it must give. Most of the labels come from header
// fields: sizeExponent 10 means 2^10 KB and shows as "8 Mbit", ramExponent 3 means 8 KB and shows
// as "64 Kbit", version 2 shows as "1.2". The third image is over 8 Mbit long but its sizeExponent
// of 9 still shows "4 Mbit", so the size on show must come from the header, not from the file's
// length.
struct Identified {
    const char* file;
    Image image;
    // Compared as a whole with ValueLabels(), so the strings must stand in the order in which that
    // returns them.
    Labels labels;
};

// Images of different layouts, so that every label changes from one choice to the next.
const Identified kImages[] = {
    {"capcom.smc",
     Image(kHeadered8Mbit)
         .Header(fixture::kHeaderedLoRomHeader, {.title = "SUPER TEST",
                                                 .sizeExponent = 10,
                                                 .country = 2,
                                                 .maker = 0x08,
                                                 .mapByte = 0x20,
                                                 .resetVector = 0x8000}),
     {"Super Magicom (SMC)", "SUPER TEST", "8 Mbit", "1.0", "Europe, Australia, Oceania and Asia",
      "Capcom", "0 Kbit", "No", "No"}},
    {"bandai.swc",
     Image(kHeadered8Mbit)
         .ChecksumPair(fixture::kHeaderedChecksumPair, 0x1234, 0xEDCB)
         .Header(fixture::kHeaderedHiRomHeader, {.title = "HIROM GAME",
                                                 .sizeExponent = 10,
                                                 .country = 0x0D,
                                                 .maker = 0xB2,
                                                 .version = 2}),
     {"Super Wild Card (SWC)", "HIROM GAME", "8 Mbit", "1.2", "Korea", "Bandai", "0 Kbit", "Yes",
      "No"}},
    {"nintendo.sfc",
     Image(kHeaderless8Mbit + 1024)
         .Header(fixture::kHeaderlessLoRomHeader, {.title = "NINTENDO",
                                                   .sizeExponent = 9,
                                                   .ramExponent = 3,
                                                   .country = 1,
                                                   .maker = 0x01,
                                                   .version = 1,
                                                   .mapByte = 0x20,
                                                   .resetVector = 0x8000}),
     {"Multi Game Doctor II", "NINTENDO", "4 Mbit", "1.1", "U.S.A.", "Nintendo", "64 Kbit", "No",
      "Yes 1024 bytes"}},
};

// Adds nothing to ProgramOnQt but a suite name for these tests. The test bodies reach Qt's widgets
// through OnGui or WaitOnGui, and a new test should do the same.
class PanelCommandsOnQt : public e2e::ProgramOnQt {};

// All the images go through one run of the program, so a label that an earlier choice left behind
// shows up as a mismatch on the next image.
TEST_F(PanelCommandsOnQt, InformationAndAChoiceFillTheNineLabelsAndNeverOpenThePort) {
    Run([&] {
        EXPECT_EQ(ValueLabels(), Labels{}) << "nothing is shown before the first choice";
        for (const Identified& image : kImages) {
            SCOPED_TRACE(image.file);
            const std::string path = image.image.WriteTo(files.Path(), image.file);
            Press("button2");
            Choose(path);
            Settle();
            EXPECT_EQ(ValueLabels(), image.labels);
            EXPECT_EQ(ImagePath(), path);
        }
        EXPECT_EQ(Title(), "Dravlet");
        // Asked once after the loop, which covers every choice made in it.
        EXPECT_FALSE(CopierWasOpened());
    });
}

// The link has another name, another extension and another folder than its target, so a path that
// was not resolved cannot pass for the right one.
TEST_F(PanelCommandsOnQt, AChosenLinkIsFollowedToTheFileItPointsTo) {
    const Identified& target = kImages[1];
    const std::string path = target.image.WriteTo(files.Path(), target.file);
    fs::create_directory(files.Path() / "links");
    const fs::path link = files.Path() / "links" / "game.smc";
    // The link's text is relative, "../bandai.swc", and holds only when read from the links
    // folder. Joined to the working folder, it would lead elsewhere.
    fs::create_symlink(fs::path("..") / target.file, link);
    Run([&] {
        Press("button2");
        Choose(link.string());
        Settle();
        EXPECT_EQ(ValueLabels(), target.labels);
        // canonical() also resolves links in the scratch folder's own path, which following the
        // chosen link would resolve too; the plain path could differ there.
        EXPECT_EQ(ImagePath(), fs::canonical(path).string());
    });
}

// Two buttons are pressed for a single choice, and the later press decides what the choice does.
// If Transfer's request outlived the press of Information, the choice would open the port.
TEST_F(PanelCommandsOnQt, TransferThenInformationThenAChoiceOnlyIdentifies) {
    const Identified& image = kImages[0];
    const std::string path = image.image.WriteTo(files.Path(), image.file);
    Run([&] {
        // Reads the title on the GUI thread and carries it out as a std::string, so that the
        // checks can run in the test body.
        const auto dialogTitle = [&] {
            std::string title;
            kit_qt_test::OnGui([&] {
                title = kit_qt_test::Backend()
                            .FilePanelDialog(panel->filepanel)
                            ->windowTitle()
                            .toStdString();
            });
            return title;
        };
        Press("button1");
        // The dialog must be up before Information is pressed, or the test would not cover a
        // second press that finds it already open.
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        EXPECT_EQ(dialogTitle(), "Transfer: choose an image");
        // The dialog is still open when Information is pressed; the choice answers both, and the
        // dialog says it is Information's now.
        Press("button2");
        Settle();
        EXPECT_EQ(dialogTitle(), "Information: choose an image");
        Choose(path);
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        // The flag follows the last button pressed. A Transfer still waiting for its choice leaves
        // it true, as the test of a drop during a Transfer checks.
        EXPECT_FALSE(is_transfer);
        EXPECT_FALSE(CopierWasOpened()) << "the port was opened for a choice after Information";
        EXPECT_EQ(Title(), "Dravlet");
    });
}

// Starts from Transfer rather than Information, since that is the button whose answer could lead
// to the port.
TEST_F(PanelCommandsOnQt, CancellingTheDialogDoesNothing) {
    Run([&] {
        Press("button1");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        kit_qt_test::OnGui(
            [&] { kit_qt_test::Backend().FilePanelDialog(panel->filepanel)->reject(); });
        // The checks below expect that nothing happened, so they must wait until any reaction to
        // the cancel has had time to run; made at once, they could pass too early.
        Settle();
        EXPECT_FALSE(DialogVisible());
        EXPECT_EQ(ValueLabels(), Labels{});
        EXPECT_FALSE(CopierWasOpened());
    });
}

// The keys go to the popup that holds the keyboard (the name box's completions), if one does.
QWidget* KeyTarget(QWidget* focus) {
    // QTest sends a key straight to the widget it is given, without the redirection to an open
    // popup that a real key press gets. So the popup has to be looked up here.
    QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr ? popup : focus;
}

TEST_F(PanelCommandsOnQt, APathTypedIntoTheDialogAndReturnLeaveNoPopupBehind) {
    const Identified& image = kImages[0];
    const std::string path = image.image.WriteTo(files.Path(), image.file);
    Run([&] {
        Press("button2");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        kit_qt_test::OnGui([&] {
            QFileDialog* dialog = kit_qt_test::Backend().FilePanelDialog(panel->filepanel);
            // This is the object name Qt gives the name box in its own file dialog. A native
            // dialog has no such child, hence the check for null.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // Key by key, as typed: the name box offers its completions on the way.
            for (const QChar c : QString::fromStdString(path)) {
                // The target is looked up again for each key, because the completions may open
                // after any character. toLatin1() gives 0 for a character outside Latin-1, so the
                // path must not contain one.
                QTest::keyClick(KeyTarget(name), c.toLatin1());
            }
            QTest::keyClick(KeyTarget(name), Qt::Key_Return);
        });
        // Return was pressed by hand here instead of through Choose, so the test itself has to
        // wait for the dialog's answer to arrive.
        WaitForTheReply(path);
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        EXPECT_FALSE(DialogVisible());
        kit_qt_test::OnGui([&] {
            // Such a popup takes the user's next click, on Information say, for itself.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr)
                << "the completions of the dialog's name box stayed open after it closed";
        });
    });
}

// A button that acts on the copier at once, and the exact bytes its session must put on the wire.
struct CopierCommand {
    const char* button;
    wire::Bytes wire;
};

// Both commands run in one program. The second must match its own bytes alone, so a session that
// also carried the first command's frames would fail.
TEST_F(PanelCommandsOnQt, UnlockAndRunCartSendTheirFramesWithoutAFileAndCloseThePort) {
    const CopierCommand commands[] = {
        {"button3", wire::Builder().Sub(0, 0, 0, 0).Get()},
        {"button4", wire::Builder().Bank(2).Sub(2, 0, 0, 0).StrobeToggle().Get()},
    };
    Run([&] {
        for (const CopierCommand& command : commands) {
            SCOPED_TRACE(command.button);
            Press(command.button);
            Settle();
            // The copier records a session when the port is closed.
            EXPECT_EQ(CopierFile("wire.bin"), command.wire);
            const e2e::Bytes log = CopierFile("requests.log");
            const std::string text(log.begin(), log.end());
            // Only the two ends of the log are checked: the port is opened first and is closed
            // again once the command is done, not held until the program quits.
            EXPECT_TRUE(text.starts_with("open\n") && text.ends_with("close\n"));
        }
        EXPECT_FALSE(DialogVisible());
        EXPECT_EQ(ValueLabels(), Labels{});
        EXPECT_EQ(Title(), "Dravlet");
    });
}

// Where the window shows the Title label: a file dropped there reaches the panel view through the
// label and the box that hold it.
const QPoint kOnTheTitleLabel(100, 48);

// What a file manager's drag of the paths onto the window delivers: the drag's entry and, if the
// window takes it, the drop. Whether the window took them.
bool DropFiles(const BWindow* window, const std::vector<std::string>& paths) {
    // Stays false on each early return, so a missing widget and a refused entry both count as not
    // taken.
    bool taken = false;
    kit_qt_test::OnGui([&] {
        QWidget* widget = kit_qt_test::WidgetOf(window);
        ASSERT_NE(widget, nullptr);
        // The events keep only a pointer to this data. It lives until the lambda ends, and
        // sendEvent returns after the event is handled, so it outlasts both.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        QDragEnterEvent enter(kOnTheTitleLabel, Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        // Qt delivers a drop only where the drag's entry was accepted, so a refused entry ends the
        // drag here without a drop.
        if (!enter.isAccepted()) {
            return;
        }
        QDropEvent drop(QPointF(kOnTheTitleLabel), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        taken = drop.isAccepted();
    });
    return taken;
}

// No button is pressed first: the drop alone must identify the file, and without bringing up the
// dialog.
TEST_F(PanelCommandsOnQt, ADroppedFileIsIdentifiedAsAChoiceAfterInformationIs) {
    const Identified& first = kImages[0];
    const Identified& second = kImages[2];
    const std::string firstPath = first.image.WriteTo(files.Path(), first.file);
    const std::string secondPath = second.image.WriteTo(files.Path(), second.file);
    Run([&] {
        ASSERT_TRUE(DropFiles(window, {firstPath}));
        Settle();
        EXPECT_EQ(ValueLabels(), first.labels);
        EXPECT_EQ(ImagePath(), firstPath);
        // Two at once: each is identified, and the last stays on show.
        ASSERT_TRUE(DropFiles(window, {firstPath, secondPath}));
        Settle();
        EXPECT_EQ(ValueLabels(), second.labels);
        EXPECT_EQ(ImagePath(), secondPath);
        EXPECT_FALSE(DialogVisible());
        EXPECT_FALSE(CopierWasOpened());
        EXPECT_EQ(Title(), "Dravlet");
    });
}

// The image inside a zip, chosen in the dialog or dropped, as a collection keeps its images.
TEST_F(PanelCommandsOnQt, AZipChosenOrDroppedShowsTheImageInsideIt) {
    const Identified& image = kImages[1];
    // The bare image is written to a folder of its own under the name "x", so the .swc name exists
    // only inside the zip and no loose copy lies beside it.
    fixture::TempDir staging;
    const std::string zip = (files.Path() / "set.zip").string();
    archivetest::WriteArchive(
        zip, archivetest::Form::kZip,
        {{"roms/bandai.swc", testsupport::ReadText(image.image.WriteTo(staging.Path(), "x"))}});
    Run([&] {
        Press("button2");
        Choose(zip);
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        // The path on show is that of the zip, not that of the entry inside it.
        EXPECT_EQ(ImagePath(), zip);

        // Another image is chosen in between so that the labels change. Without it, the check
        // after the drop would pass on labels left from the first choice.
        Press("button2");
        Choose(kImages[0].image.WriteTo(files.Path(), kImages[0].file));
        Settle();
        ASSERT_TRUE(DropFiles(window, {zip}));
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        EXPECT_FALSE(CopierWasOpened());
    });
}

TEST_F(PanelCommandsOnQt, AFileDroppedWhileTransferWaitsForItsChoiceIsOnlyIdentified) {
    const Identified& image = kImages[1];
    const std::string path = image.image.WriteTo(files.Path(), image.file);
    Run([&] {
        Press("button1");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        ASSERT_TRUE(DropFiles(window, {path}));
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        EXPECT_FALSE(CopierWasOpened()) << "a drop never uploads";
        EXPECT_TRUE(DialogVisible()) << "the Transfer still waits for its choice";
        // The drop must neither use up nor clear the pending request: a choice made in the dialog
        // afterwards is still Transfer's.
        EXPECT_TRUE(is_transfer);
        kit_qt_test::OnGui(
            [&] { kit_qt_test::Backend().FilePanelDialog(panel->filepanel)->reject(); });
        Settle();
    });
}

TEST_F(PanelCommandsOnQt, OnlyFilesMayBeDropped) {
    const Identified& image = kImages[0];
    const std::string path = image.image.WriteTo(files.Path(), image.file);
    Run([&] {
        EXPECT_FALSE(DropFiles(window, {files.Path().string()})) << "a folder";
        // The file would be taken on its own, so the refusal comes from the folder beside it: a
        // drag is taken whole or not at all.
        EXPECT_FALSE(DropFiles(window, {path, files.Path().string()})) << "a file and a folder";
        EXPECT_FALSE(DropFiles(window, {(files.Path() / "gone.smc").string()})) << "nothing there";
        Settle();
        EXPECT_EQ(ValueLabels(), Labels{});
    });
}

// The names the dialog lists in its folder, once it has read it.
std::vector<std::string> Listed(QFileDialog* dialog) {
    // This is the dialog's own model, which reads folders in the background. A call may see only
    // part of the list, so callers repeat it through WaitOnGui, which also keeps it on the GUI
    // thread.
    auto* model = dialog->findChild<QFileSystemModel*>();
    std::vector<std::string> names;
    if (model == nullptr) {
        return names;
    }
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    for (int row = 0; row < model->rowCount(folder); ++row) {
        names.push_back(model->index(row, 0, folder).data().toString().toStdString());
    }
    // Sorted by byte value, so the model's own order does not matter. Capitals come before small
    // letters: "GAME.SFC" stands before "b.Smc", and expected lists must follow that.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PanelCommandsOnQt, TheFilePanelListsImagesFirstAndOpensWhereTheLastChoiceWas) {
    const Identified& image = kImages[0];
    fs::create_directory(files.Path() / "games");
    const std::string path = image.image.WriteTo(files.Path() / "games", "GAME.SFC");
    for (const char* other :
         {"b.Smc", "c.swc", "d.FIG", "e.mgd", "f.1", "g.zip", "h.7Z", "i.gz", "notes.txt", "f.2"}) {
        // The content does not matter, since the dialog filters by name alone. The unnamed stream
        // closes at the end of the statement, so each file is complete before the dialog opens.
        std::ofstream(files.Path() / "games" / other) << "x";
    }
    Run([&] {
        Press("button2");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        kit_qt_test::OnGui([&] {
            QFileDialog* dialog = kit_qt_test::Backend().FilePanelDialog(panel->filepanel);
            EXPECT_EQ(dialog->nameFilters(),
                      QStringList({"Super NES images (*.sfc *.smc *.swc *.fig *.mgd *.1 *.zip *.7z "
                                   "*.gz *.ips *.bps *.ups)",
                                   "All files (*)"}));
            EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters().front());
            EXPECT_EQ(dialog->windowTitle(), "Information: choose an image");
        });
        // Typed as a whole path while the dialog shows another folder.
        Choose(path);
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);

        Press("button2");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        // The image written above and eight of the ten other files; "notes.txt" and "f.2" match no
        // pattern of the filter.
        const std::vector<std::string> images{"GAME.SFC", "b.Smc", "c.swc", "d.FIG", "e.mgd",
                                              "f.1",      "g.zip", "h.7Z",  "i.gz"};
        EXPECT_TRUE(kit_qt_test::WaitOnGui([&] {
            return Listed(kit_qt_test::Backend().FilePanelDialog(panel->filepanel)) == images;
        })) << "the images, whatever the case of their names, and nothing else";
        kit_qt_test::OnGui([&] {
            QFileDialog* dialog = kit_qt_test::Backend().FilePanelDialog(panel->filepanel);
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(),
                      fs::canonical(files.Path() / "games").string());
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text().toStdString(), "") << "the name box starts empty";
            // Done last in this step, because it changes what the dialog lists: from the 9 images
            // to all 11 files, the ten made in the loop and GAME.SFC.
            dialog->selectNameFilter(dialog->nameFilters().back());
        });
        EXPECT_TRUE(kit_qt_test::WaitOnGui([&] {
            return Listed(kit_qt_test::Backend().FilePanelDialog(panel->filepanel)).size() == 11;
        })) << "All files lists everything";
        kit_qt_test::OnGui(
            [&] { kit_qt_test::Backend().FilePanelDialog(panel->filepanel)->reject(); });
        Settle();
    });
}

}  // namespace
