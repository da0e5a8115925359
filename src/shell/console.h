// The window program's console: standard output, where the report, the countdown and what the
// copier link tells are printed; on a terminal with the control characters of names spelled out
// (terminaltext.h), elsewhere kept in the console log too (consolelog.h).
#pragma once

#include <string>

// Prints text and flushes it: what the program prints there is progress and must show now, also
// through a pipe.
void PrintOnConsole(const std::string& text);
