// Alerts: a message with up to three buttons, answered by the user.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

enum button_width {
    B_WIDTH_AS_USUAL,
    B_WIDTH_FROM_WIDEST,
    B_WIDTH_FROM_LABEL,
};

enum alert_type {
    B_EMPTY_ALERT,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

class BAlert {
public:
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
           alert_type type = B_INFO_ALERT);

    BAlert(const BAlert&) = delete;
    BAlert& operator=(const BAlert&) = delete;

    // Shows the alert, blocks the caller until the user answers, deletes the alert and returns
    // the index of the button pressed.
    int32 Go();

    // For a program that is ending (asked to by a signal, say): the alerts on show close without
    // an answer, and every later one too, at once; their Go returns -1.
    static void DismissAll();

    const std::string& Title() const { return fTitle; }
    const std::string& Text() const { return fText; }
    const std::vector<std::string>& Buttons() const { return fButtons; }
    alert_type Type() const { return fType; }

private:
    ~BAlert() = default;

    std::string fTitle;
    std::string fText;
    std::vector<std::string> fButtons;
    alert_type fType;
};
