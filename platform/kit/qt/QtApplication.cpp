#include "QtApplication.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kit::qt {

namespace {

constexpr const char* kWithoutWindow =
    "Run it in a desktop session, or use dravlet-cli for identification and transfers without a "
    "window.";

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Platforms that draw on a display server; the others (offscreen, minimal, vnc, a frame
// buffer...) need none.
bool NeedsDisplayServer() {
    const char* platform = Environment("QT_QPA_PLATFORM");
    if (platform == nullptr) {
        return true;
    }
    const std::string_view name(platform);
    return name.starts_with("xcb") || name.starts_with("wayland");
}

void ExitUnlessDisplayIsSet() {
    if (!NeedsDisplayServer() || Environment("DISPLAY") != nullptr ||
        Environment("WAYLAND_DISPLAY") != nullptr) {
        return;
    }
    std::fprintf(stderr, "%s: no display found (DISPLAY is not set). %s\n",
                 program_invocation_short_name, kWithoutWindow);
    std::exit(1);
}

// What Qt says while it connects to the display: held back, so that a display that cannot be
// reached ends in one line of ours instead of Qt's warnings and an abort.
std::vector<QString> gStartupMessages;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const char* display = Environment("WAYLAND_DISPLAY");
        if (display == nullptr) {
            display = Environment("DISPLAY");
        }
        std::fprintf(stderr,
                     "%s: cannot open the display %s. Check that it runs and that you may use "
                     "it. %s\n",
                     program_invocation_short_name, display != nullptr ? display : "(none)",
                     kWithoutWindow);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    gStartupMessages.push_back(qFormatLogMessage(type, context, text));
}

}  // namespace

QApplication& OpenQtApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    ExitUnlessDisplayIsSet();

    // Qt keeps references to both for the life of the application.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};

    const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
    // Never deleted: window threads may hand work to it until the process ends.
    auto* application = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : gStartupMessages) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    gStartupMessages.clear();

    // Windows end through the kit (the close box asks the window's QuitRequested), never
    // because Qt saw its last window go.
    application->setQuitOnLastWindowClosed(false);
    return *application;
}

}  // namespace kit::qt
