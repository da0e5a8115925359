/*
 * Holds a path and whether one is set; null or empty input also clears the earlier path.
 */
#include <Path.h>

#include <cstring>

status_t BPath::SetTo(const char* path) {
    if (path == nullptr || *path == '\0') {
        Unset();
        return B_BAD_VALUE;
    }
    fPath = path;
    fInitialised = true;
    return B_OK;
}

void BPath::Unset() {
    fPath.clear();
    fInitialised = false;
}

const char* BPath::Leaf() const {
    if (!fInitialised) {
        return nullptr;
    }
    const char* slash = std::strrchr(fPath.c_str(), '/');
    // "/a/b" gives "b", and "/a/" gives an empty leaf.
    return slash != nullptr ? slash + 1 : fPath.c_str();
}
