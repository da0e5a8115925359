// Entries of the file system: references to them and objects that resolve them.
#pragma once

#include <SupportDefs.h>

#include <string>

class BPath;

// Names one entry of the file system by its directory and its leaf name. It does not follow links:
// a reference to a symbolic link names the link.
struct entry_ref {
    entry_ref() = default;
    entry_ref(const char* directoryPath, const char* leafName)
        : directory(directoryPath), name(leafName) {}

    std::string directory;  // absolute path of the containing directory
    std::string name;       // leaf name within it

    bool IsSet() const { return !name.empty(); }
    bool operator==(const entry_ref& other) const = default;
};

// Makes a reference to the entry at path (which need not exist, but its directory must).
status_t get_ref_for_path(const char* path, entry_ref* ref);

class BEntry {
public:
    BEntry() = default;
    // With traverse set, a symbolic link is followed to the entry it finally points to; a link
    // whose target does not exist leaves the object uninitialised (B_ENTRY_NOT_FOUND).
    explicit BEntry(const entry_ref* ref, bool traverse = false) { SetTo(ref, traverse); }
    explicit BEntry(const char* path, bool traverse = false) { SetTo(path, traverse); }

    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const char* path, bool traverse = false);
    void Unset();
    status_t InitCheck() const { return fStatus; }

    bool Exists() const;
    status_t GetPath(BPath* path) const;
    status_t GetRef(entry_ref* ref) const;

private:
    std::string fPath;  // absolute path of the entry
    status_t fStatus = B_NO_INIT;
};
