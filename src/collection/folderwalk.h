// The files that info -r takes from the paths it is given: a path that names a file is taken as it
// is; a folder is walked through all its subfolders for Super NES images and archives of them
// (filekinds.h). The walk is sorted (by name, byte by byte, within each folder: the same order on
// every run) and stays in the tree: as grep -r does, it follows a link only where the user named
// it. A link inside a folder leads either out of the tree or to what the walk reaches anyway
// (taken twice, or without end for a link back up the tree); no folder is walked twice, so a
// folder mounted inside itself ends no walk in a loop either. The walk goes through folder
// descriptors (openat), holding a few open at a time, so neither PATH_MAX nor the limit of open
// files bounds how deep a tree it walks.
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
