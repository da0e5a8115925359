// The file panel on Qt: a file dialog whose choice or cancel reaches the panel's target.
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
#include <memory>
#include <string>

#include <unistd.h>

#include "qt_test_support.h"
#include "recorder.h"
#include "temp_dir.h"

namespace {

using namespace kit_qt_test;

constexpr const char* kSignature = "application/x-vnd.Dravlet-kit-test";
constexpr uint32 kOpen = 0x4f50454e;  // 'OPEN'

// A directory with an image and a link to it, removed with the object.
class ImageDirectory : public testsupport::TempDir {
public:
    ImageDirectory() {
        std::fclose(std::fopen(File("game.smc").c_str(), "w"));
        symlink("game.smc", File("link.smc").c_str());
    }
};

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
    BFilePanel panel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE, false, nullptr, nullptr, false,
                     true);
    recorder->On(kOpen, [&](RecorderView&) {
        panel.Show();
        return 0;
    });
    window->Show();

    RunWithScript(app, [&] {
        size_t handled = 0;
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.file != nullptr ? choice.file : "cancel");
            Click(window, "open");
            ASSERT_TRUE(WaitOnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(&panel);
                return dialog != nullptr && dialog->isVisible();
            }));
            OnGui([&] {
                QFileDialog* dialog = Backend().FilePanelDialog(&panel);
                if (handled == 0) {
                    EXPECT_EQ(dialog->directory(), QDir::home());
                }
                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
                EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
                if (choice.file == nullptr) {
                    dialog->reject();
                    return;
                }
                // As the user would type it.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(images.File(choice.file)));
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            });
            handled += 2;  // the press, then the panel's reply
            ASSERT_TRUE(recorder->WaitForRecords(handled));
            const Record reply = recorder->Records().back();
            EXPECT_EQ(reply.what, choice.reply);
            EXPECT_EQ(reply.refPath, choice.chosen != nullptr ? images.File(choice.chosen) : "");
            EXPECT_TRUE(reply.onWindowThread);
            EXPECT_TRUE(WaitOnGui([&] { return !Backend().FilePanelDialog(&panel)->isVisible(); }));
        }
    });
}

}  // namespace
