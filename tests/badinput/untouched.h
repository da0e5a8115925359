// What must be the same after a bad input as before it: every entry of the input folder, byte for
// byte and time for time, and the descriptors the process holds open.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "cases.h"

namespace badinput {

struct EntryState {
    std::string name;
    mode_t mode = 0;  // type and permissions
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::uint64_t contentHash = 0;  // regular files: what they hold; links: where they point
    bool operator==(const EntryState& other) const;
};
void PrintTo(const EntryState& entry, std::ostream* out);

// The entries of folder (not of folders within it), by name. A regular file's content is read
// where it holds data; the holes of a sparse file read as zeros and are taken by their offsets.
std::vector<EntryState> FolderState(const std::string& folder);

// "fd -> what it refers to" for every descriptor this process holds open.
std::vector<std::string> OpenDescriptors();

// What every case leaves behind, in the window program and in dravlet-cli alike: only a copier
// action opens the port, and it closes it again (the simulated copier records its session at the
// close); a copier that stops mid-block took what it took; and the input folder is as it was
// before, less the entry the case itself removed.
void ExpectLeftAsItWas(const Case& badCase, const Scene& scene, const std::string& folder,
                       const std::string& copierFolder, const std::vector<EntryState>& before);

}  // namespace badinput
