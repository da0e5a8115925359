#include "FilePanels.h"

#include <FilePanel.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace kit::qt {

namespace {

// Each choice as the dialog shows it, "label (patterns)".
QStringList NameFilters(const std::vector<NameFilter>& filters) {
    QStringList shown;
    for (const NameFilter& filter : filters) {
        shown.append(QString::fromStdString(filter.label + " (" + filter.patterns + ")"));
    }
    return shown;
}

// A dialog on which a file or a folder may be chosen, where Qt's own takes one kind only: Open
// takes what is selected or typed, a folder too, while a double click still opens a folder.
class FileOrFolderDialog : public QFileDialog {
public:
    void accept() override {
        const QStringList chosen = selectedFiles();
        const bool allThere =
            !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString& path) {
                return QFileInfo::exists(path);
            });
        if (allThere) {
            done(QDialog::Accepted);
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QFileDialog* FilePanels::Create(const FilePanelState& state) {
    const bool fileOrFolder = !state.directoriesOnly && !state.filesOnly;
    QFileDialog* dialog = fileOrFolder ? new FileOrFolderDialog : new QFileDialog;
    // Qt's own dialog behaves alike on every desktop. A chosen link is reported as the link:
    // whoever reads the choice decides whether to follow it.
    dialog->setOptions(
        QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks |
        (state.directoriesOnly ? QFileDialog::ShowDirsOnly : QFileDialog::Options()));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (state.directoriesOnly) {
        dialog->setFileMode(QFileDialog::Directory);
    } else {
        dialog->setFileMode(state.allowMultiple ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    }
    dialog->setWindowModality(state.modal ? Qt::ApplicationModal : Qt::NonModal);
    dialog->setDirectory(state.startDirectory.empty()
                             ? QDir::homePath()
                             : QString::fromStdString(state.startDirectory));
    if (!state.nameFilters.empty()) {
        dialog->setNameFilters(NameFilters(state.nameFilters));
    }
    // Names match their patterns whatever their case: GAME.SMC is as much an image as game.smc.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);

    // The answer goes to the panel's looper, which replies to the panel's target: nothing of the
    // kit is touched here, and an answer for a panel that is gone is refused.
    const BMessenger panel = state.messenger;
    QObject::connect(dialog, &QDialog::finished, [dialog, panel](int result) {
        // A path typed into the name box and taken with Return leaves the box's completion list
        // open; it would swallow the user's next click, so it goes with the dialog.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (result != QDialog::Accepted) {
            panel.SendMessage(kFilePanelCancelled);
            return;
        }
        std::vector<std::string> paths;
        for (const QString& path : dialog->selectedFiles()) {
            paths.push_back(path.toStdString());
        }
        // The panel stays where the user was: shown again, it opens in the folder of this
        // choice, even when a path typed into the name box pointed elsewhere.
        if (!paths.empty()) {
            dialog->setDirectory(QFileInfo(dialog->selectedFiles().front()).absolutePath());
        }
        const BMessage choice = FilePanelChoice(paths);
        panel.SendMessage(&choice);
    });
    return dialog;
}

void FilePanels::Show(const FilePanelState& state) {
    QFileDialog*& dialog = fDialogs[state.panel];
    if (dialog == nullptr) {
        dialog = Create(state);
    }
    // Shown for another command, the panel says so at once, even while it is open.
    if (!state.title.empty()) {
        dialog->setWindowTitle(QString::fromStdString(state.title));
    }
    if (dialog->isVisible()) {
        // Shown again while open: brought to the front.
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // A new choice begins with an empty name box, not with the last one's name.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
        name->clear();
    }
    dialog->show();
}

void FilePanels::Hide(const BFilePanel* panel) {
    if (QFileDialog* dialog = DialogOf(panel)) {
        dialog->hide();
    }
}

void FilePanels::Close(const BFilePanel* panel) {
    const auto found = fDialogs.find(panel);
    if (found != fDialogs.end()) {
        delete found->second;
        fDialogs.erase(found);
    }
}

QFileDialog* FilePanels::DialogOf(const BFilePanel* panel) const {
    const auto found = fDialogs.find(panel);
    return found != fDialogs.end() ? found->second : nullptr;
}

}  // namespace kit::qt
