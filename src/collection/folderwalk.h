// The files that info -r takes from the paths it is given: a path that names a file is taken as it
// is; a folder is walked through all its subfolders for Super NES images and archives of them
// (filekinds.h). The walk is sorted (by name, byte by byte, within each folder: the same order on
// every run) and stays in the tree: a link is followed only where it leads to a place inside the
// folder named, and no folder is walked twice, so a link back up the tree ends no walk in a loop.
#pragma once

#include <string>
#include <vector>

struct WalkEntry {
    std::string path;
    // Empty for a file to take; else why path (a folder, or a path as given) could not be walked
    // or taken, for the user.
    std::string problem;
};

std::vector<WalkEntry> CollectFiles(const std::vector<std::string>& paths);
