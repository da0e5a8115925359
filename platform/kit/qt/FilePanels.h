// The file panels: one non-native file dialog per BFilePanel, kept for the next Show until the
// panel is deleted. GUI thread.
#pragma once

#include "KitBackend.h"

#include <unordered_map>

class QFileDialog;

namespace kit::qt {

class FilePanels {
public:
    void Show(const FilePanelState& panel);
    void Hide(const BFilePanel* panel);
    void Close(const BFilePanel* panel);

    // The dialog that shows the panel, once it was shown.
    QFileDialog* DialogOf(const BFilePanel* panel) const;

private:
    QFileDialog* Create(const FilePanelState& panel);

    std::unordered_map<const BFilePanel*, QFileDialog*> fDialogs;
};

}  // namespace kit::qt
