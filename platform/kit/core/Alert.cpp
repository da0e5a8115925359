/*
 * Collects an alert's texts and non-null button labels and passes them to the current backend,
 * whose answer Go returns.
 */
#include <Alert.h>

#include "KitBackend.h"

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width, alert_type type)
    : fTitle(title != nullptr ? title : ""), fText(text != nullptr ? text : ""), fType(type) {
    for (const char* label : {button0, button1, button2}) {
        if (label != nullptr) {
            fButtons.emplace_back(label);
        }
    }
}

int32 BAlert::Go() {
    const kit::AlertState state{fTitle, fText, fButtons, fType};
    // The alert deletes itself here, so it must come from new and not be touched after Go.
    delete this;
    return kit::CurrentBackend().RunAlert(state);
}

void BAlert::DismissAll() {
    kit::CurrentBackend().DismissAlerts();
}
