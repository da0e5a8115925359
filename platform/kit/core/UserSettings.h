// Settings of one line each in the user's configuration folder, as the XDG base directories place
// it: $XDG_CONFIG_HOME when that is an absolute path, else ~/.config.
#pragma once

#include <string>

namespace kit::internal {

// The file of the setting name (such as "dravlet/last-folder"); empty when no configuration
// folder is known (neither variable set).
std::string SettingPath(const std::string& name);

// The setting's line, without its newline. False when the file is missing or cannot be read, is
// no regular file (nothing waits on a FIFO put in its place) or is longer than a path can be.
bool ReadSettingLine(const std::string& path, std::string& line);

// Makes line (which holds no newline) the setting: written into a temporary file beside it,
// flushed to the disk and renamed over it, so that no reader ever sees half a line; the folders
// are made as needed, for the user alone. False when that failed: the setting is then as it was.
bool WriteSettingLine(const std::string& path, const std::string& line);

}  // namespace kit::internal
