// The panel view's copier actions, and how it shows what the copier link tells it: the countdown
// in the window's title and on the console, each fault on the console and in an alert.
#include <Alert.h>
#include <Window.h>

#include <cstdio>

#include "console.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

std::string Blocks(uint32_t blocks) {
    return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

// The title after a Transfer says how its upload ended; where none began (a refusal, a cancel),
// the program's own title stands again.
std::string TitleAfter(const CopierLink& link) {
    switch (link.Result()) {
        case kLinkDone:
        case kLinkCloseFailed:  // all was sent; the alert tells of the close
            return "Sent " + Blocks(link.BlocksSent());
        default:
            return link.UploadStarted() ? "Stopped after " + Blocks(link.BlocksSent())
                                        : kProgramTitle;
    }
}

}  // namespace

void SwcView::StartTransfer() {
    std::string note;
    std::string refusal;
    const std::string image = ChosenImage(true, note, refusal);
    if (image.empty()) {
        ShowTitle(kProgramTitle);
        StopAlert(refusal + "\nNothing was sent to the copier.");
        return;
    }
    if (!ApplyChosenPatches(image, "Nothing was sent to the copier.")) {
        ShowTitle(kProgramTitle);
        return;
    }
    // Presses while the upload runs find the buttons disabled; whatever reaches the queue all the
    // same waits behind kUploadEnded and is dropped there.
    EnableButtons(false);
    dropinput = true;
    link.Transfer(image.c_str(), headermap);
    BMessage ended(kUploadEnded);
    ended.AddString(kTitleField, TitleAfter(link).c_str());
    Looper()->PostMessage(&ended, this);
}

void SwcView::ShowTitle(const std::string& title) {
    if (title != Window()->Title()) {
        Window()->SetTitle(title.c_str());
    }
}

void SwcView::EnableButtons(bool enabled) {
    for (BButton* button : {button1, button2, button3, button4}) {
        button->SetEnabled(enabled);
    }
}

bool SwcView::GoAhead(const std::string& caution) {
    // "Send" is the last button, so the default one.
    const int32 answer = (new BAlert("Dravlet", caution.c_str(), "Cancel", "Send", nullptr,
                                     B_WIDTH_AS_USUAL, B_WARNING_ALERT))
                             ->Go();
    if (answer == 1) {
        return true;
    }
    PrintOnConsole("\n" + caution + "\nNothing was sent to the copier.\n");
    return false;
}

void SwcView::Unlock() {
    link.Unlock();
}

void SwcView::RunCart() {
    link.RunCart();
}

ImageToSend SwcView::IdentifyForTransfer(const char* path) {
    getcinfo(path);
    ImageToSend image;
    image.identified = identified;
    image.hirom = h == 1;
    return image;
}

void SwcView::BlockStarted(int32_t blocksleft) {
    char title[32];
    std::snprintf(title, sizeof title, "Sending: %3d", static_cast<int>(blocksleft));
    Window()->SetTitle(title);
    char countdown[16];
    std::snprintf(countdown, sizeof countdown, "%3d\n", static_cast<int>(blocksleft - 1));
    PrintOnConsole(countdown);
}

void SwcView::Notice(const std::string& text) {
    PrintOnConsole("\n" + text + "\n");
}

void SwcView::Warning(const std::string& text) {
    PrintOnConsole("\n" + text + "\n");
}

void SwcView::Fault(LinkResult, const std::string& text) {
    StopAlert(text);
}

void SwcView::StopAlert(const std::string& text) {
    PrintOnConsole("\n" + text + "\n");
    // A failure: the action stopped short, so the alert carries the stop icon.
    (new BAlert("Dravlet", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT))
        ->Go();
}
