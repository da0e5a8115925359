// Controls: labelled views that invoke a message.
#pragma once

#include <Invoker.h>
#include <View.h>

#include <string>

class BControl : public BView, public BInvoker {
public:
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);

    // Aims the control at its window when nothing else was chosen before it was attached.
    void AttachedToWindow() override;

    void SetLabel(const char* label);
    const char* Label() const { return fLabel.c_str(); }
    // A disabled control shows so and is never invoked: a click on it, or one that reaches its
    // window after it was disabled, does nothing.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

private:
    std::string fLabel;
    bool fEnabled = true;
};
