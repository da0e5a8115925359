// The folder a test of dravlet-cli's copier-file tools works in: its inputs made as real ones are
// laid out, and what is in it afterwards.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "wire.h"

namespace clitest {

// The names of the entries of a folder.
std::set<std::string> Names(const std::filesystem::path& folder);

// A folder holding GAME.SFC (a bare 2 Mbit LoROM image), GAME.SWC (its copier file) and PART.1
// and PART.2 (a chain of two part files of 8 blocks each).
class ToolFolder {
public:
    ToolFolder();

    std::string File(const std::string& name) const { return fDir.File(name); }
    const std::string& Path() const { return fPath; }
    // The arguments with "{dir}" standing for the folder's path.
    std::vector<std::string> Expanded(const std::vector<std::string>& arguments) const;
    std::string Expanded(std::string text) const;
    // Every entry by name, with the bytes of the files.
    std::map<std::string, wire::Bytes> Listing() const;

private:
    testsupport::TempDir fDir;
    std::string fPath;
};

}  // namespace clitest
