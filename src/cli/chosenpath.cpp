#include "chosenpath.h"

#include <Entry.h>
#include <Path.h>

std::string ChosenPath(const std::string& file) {
    entry_ref ref;
    if (get_ref_for_path(file.c_str(), &ref) != B_OK) {
        return file;  // no entry for it (its folder is gone): the message names it as given
    }
    BPath path;
    if (BEntry(&ref, true).GetPath(&path) != B_OK) {
        BEntry(&ref).GetPath(&path);
    }
    return path.Path() != nullptr ? path.Path() : "";
}
