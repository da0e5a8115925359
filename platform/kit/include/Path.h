// A file-system path.
#pragma once

#include <SupportDefs.h>

#include <string>

class BPath {
public:
    BPath() = default;
    explicit BPath(const char* path) { SetTo(path); }

    // Takes the path as given; an empty or null path leaves the object uninitialised.
    status_t SetTo(const char* path);
    void Unset();
    status_t InitCheck() const { return fInitialised ? B_OK : B_NO_INIT; }

    // The path's text, or null while the object holds no path.
    const char* Path() const { return fInitialised ? fPath.c_str() : nullptr; }
    // The last component of the path, or null.
    const char* Leaf() const;

private:
    std::string fPath;
    bool fInitialised = false;
};
