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

}  // namespace

QFileDialog* FilePanels::Create(const FilePanelState& state) {
    auto* dialog = new QFileDialog;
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

    BFilePanel* panel = state.panel;
    QObject::connect(dialog, &QDialog::finished, [dialog, panel](int result) {
        // A path typed into the name box and taken with Return leaves the box's completion list
        // open; it would swallow the user's next click, so it goes with the dialog.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (result != QDialog::Accepted) {
            panel->ReportCancel();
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
        panel->ReportChoice(paths);
    });
    return dialog;
}

void FilePanels::Show(const FilePanelState& state) {
    QFileDialog*& dialog = fDialogs[state.panel];
    if (dialog == nullptr) {
        dialog = Create(state);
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

QFileDialog* FilePanels::DialogOf(const BFilePanel* panel) const {
    const auto found = fDialogs.find(panel);
    return found != fDialogs.end() ? found->second : nullptr;
}

}  // namespace kit::qt
