// The panel view's copier actions, and how it shows what the copier link tells it: the countdown
// in the window's title and on the console, each fault on the console and in an alert.
#include <Alert.h>
#include <Window.h>

#include <cstdio>

#include "console.h"
#include "swcview.h"

void SwcView::StartTransfer() {
    std::string note;
    std::string refusal;
    const std::string image = ChosenImage(true, note, refusal);
    if (image.empty()) {
        StopAlert(refusal + "\nNothing was sent to the copier.");
        return;
    }
    link.Transfer(image.c_str(), headermap);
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
    std::printf("%3d\n", static_cast<int>(blocksleft - 1));
    std::fflush(stdout);  // the countdown is progress: it must show now, also through a pipe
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
