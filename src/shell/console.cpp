/*
 * Passes text through ShownOn for standard output, then prints and flushes.
 */
#include "console.h"

#include <unistd.h>

#include <cstdio>

#include "terminaltext.h"

void PrintOnConsole(const std::string& text) {
    std::fputs(io::ShownOn(STDOUT_FILENO, text).c_str(), stdout);
    std::fflush(stdout);
}
