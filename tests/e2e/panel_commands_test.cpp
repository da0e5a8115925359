// The program's buttons and file dialog on real Qt widgets: Information fills the nine labels,
// Transfer-then-Information only identifies, a chosen link is followed, Unlock and Run Cart reach
// the copier; the port is opened only by the actions that need it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>

#include "program_on_qt.h"
#include "qt_test_support.h"
#include "swcview.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;
using e2e::Labels;
using fixture::HeaderFields;
using fixture::Image;
using fixture::kMbit;

using fixture::kHeadered8Mbit;
using fixture::kHeaderless8Mbit;

struct Identified {
    const char* file;
    Image image;
    Labels labels;
};

// Images of different layouts, so that every label changes from one choice to the next.
const Identified kImages[] = {
    {"capcom.smc",
     Image(kHeadered8Mbit)
         .Header(fixture::kHeaderedLoRomHeader,
                 {.title = "SUPER TEST", .sizeExponent = 10, .country = 2, .maker = 0x08}),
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
                                                   .version = 1}),
     {"Multi Game Doctor II", "NINTENDO", "4 Mbit", "1.1", "U.S.A.", "Nintendo", "64 Kbit", "No",
      "Yes 1024 bytes"}},
};

class PanelCommandsOnQt : public e2e::ProgramOnQt {};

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
        EXPECT_FALSE(CopierWasOpened());
    });
}

TEST_F(PanelCommandsOnQt, AChosenLinkIsFollowedToTheFileItPointsTo) {
    const Identified& target = kImages[1];
    const std::string path = target.image.WriteTo(files.Path(), target.file);
    fs::create_directory(files.Path() / "links");
    const fs::path link = files.Path() / "links" / "game.smc";
    fs::create_symlink(fs::path("..") / target.file, link);
    Run([&] {
        Press("button2");
        Choose(link.string());
        Settle();
        EXPECT_EQ(ValueLabels(), target.labels);
        EXPECT_EQ(ImagePath(), fs::canonical(path).string());
    });
}

TEST_F(PanelCommandsOnQt, TransferThenInformationThenAChoiceOnlyIdentifies) {
    const Identified& image = kImages[0];
    const std::string path = image.image.WriteTo(files.Path(), image.file);
    Run([&] {
        Press("button1");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        // The dialog is still open when Information is pressed; the choice answers both.
        Press("button2");
        Settle();
        Choose(path);
        Settle();
        EXPECT_EQ(ValueLabels(), image.labels);
        EXPECT_FALSE(is_transfer);
        EXPECT_FALSE(CopierWasOpened()) << "the port was opened for a choice after Information";
        EXPECT_EQ(Title(), "Dravlet");
    });
}

TEST_F(PanelCommandsOnQt, CancellingTheDialogDoesNothing) {
    Run([&] {
        Press("button1");
        ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }));
        kit_qt_test::OnGui(
            [&] { kit_qt_test::Backend().FilePanelDialog(panel->filepanel)->reject(); });
        Settle();
        EXPECT_FALSE(DialogVisible());
        EXPECT_EQ(ValueLabels(), Labels{});
        EXPECT_FALSE(CopierWasOpened());
    });
}

// The keys go to the popup that holds the keyboard (the name box's completions), if one does.
QWidget* KeyTarget(QWidget* focus) {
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
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // Key by key, as typed: the name box offers its completions on the way.
            for (const QChar c : QString::fromStdString(path)) {
                QTest::keyClick(KeyTarget(name), c.toLatin1());
            }
            QTest::keyClick(KeyTarget(name), Qt::Key_Return);
        });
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

struct CopierCommand {
    const char* button;
    wire::Bytes wire;
};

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
            EXPECT_TRUE(text.starts_with("open\n") && text.ends_with("close\n"));
        }
        EXPECT_FALSE(DialogVisible());
        EXPECT_EQ(ValueLabels(), Labels{});
        EXPECT_EQ(Title(), "Dravlet");
    });
}

}  // namespace
