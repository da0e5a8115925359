#include "console.h"

#include <unistd.h>

#include <cstdio>

#include "consolelog.h"
#include "terminaltext.h"

void PrintOnConsole(const std::string& text) {
    std::fputs(io::ShownOn(STDOUT_FILENO, text).c_str(), stdout);
    std::fflush(stdout);
    // Started from the desktop, the program prints where nobody reads: the log keeps it.
    static const bool kept = isatty(STDOUT_FILENO) == 0;
    if (kept) {
        KeepInConsoleLog(text);
    }
}
