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

private:
    std::string fLabel;
};
