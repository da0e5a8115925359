#include "chosenpath.h"

#include <Entry.h>
#include <Path.h>

std::string ChosenPath(const std::string& file) {
    entry_ref ref;
    get_ref_for_path(file.c_str(), &ref);  // an unusable path leaves it empty, as the panel would
    BPath path;
    if (BEntry(&ref, true).GetPath(&path) != B_OK) {
        BEntry(&ref).GetPath(&path);
    }
    return path.Path() != nullptr ? path.Path() : "";
}
