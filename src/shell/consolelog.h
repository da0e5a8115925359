// The console's lines kept in a file, for a window program whose standard output no user reads
// (the desktop menu starts it without a terminal): $XDG_STATE_HOME/dravlet/console.log, else
// ~/.local/state/dravlet/console.log.
#pragma once

#include <cstddef>
#include <string>

// The log stays under this size: before it would pass it, its oldest half is dropped.
constexpr std::size_t kConsoleLogLimit = std::size_t{1} << 20;

// The log's path; empty when neither XDG_STATE_HOME nor HOME says where it lives.
std::string ConsoleLogPath();

// Adds text to the end of the log, made with its folders (for the user alone) when missing; on the
// thread that prints the console. A log that cannot be written costs the user nothing else: the
// console and the alerts still tell.
void KeepInConsoleLog(const std::string& text);
