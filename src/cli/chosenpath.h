// The path a file named on dravlet-cli's command line stands for, as the window's file panel
// resolves a choice, so that transfer and join walk the part files of the same folder; and the
// one image a name given for one stands for, inside an archive too.
#pragma once

#include <string>

// A link stands for the file it points to; a link whose target is gone, for itself, so that the
// message names the file that cannot be opened.
std::string ChosenPath(const std::string& file);

// The image that name, given where one image is taken, stands for: name itself, or an archive's
// one image (namedimage.h). Empty when an archive holds none or several images, or cannot be
// read: then standard error says why (naming its images) and status is refusedStatus, or for an
// archive not read kExitImageNotOpened.
std::string OneImage(const std::string& name, int refusedStatus, int& status);
// OneImage of file as the file panel would resolve it: its ChosenPath, or "ARCHIVE:MEMBER" with
// the archive's.
std::string ChosenImage(const std::string& file, int refusedStatus, int& status);
