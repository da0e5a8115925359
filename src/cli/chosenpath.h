// The path a file named on dravlet-cli's command line stands for, as the window's file panel
// resolves a choice, so that transfer and join walk the part files of the same folder.
#pragma once

#include <string>

// A link stands for the file it points to; a link whose target is gone, for itself, so that the
// message names the file that cannot be opened.
std::string ChosenPath(const std::string& file);
