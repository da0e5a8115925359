// Test fixtures for the copier link: the simulated copier in a folder of its own, the files it
// records, and standard output captured around an action.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "port_variable.h"
#include "temp_dir.h"
#include "wire.h"

namespace copiertest {

using testsupport::TempDir;

using testsupport::ReadBytes;
using testsupport::ReadLines;
using testsupport::WriteBytes;

// Points DRAVLET_PORT at a simulated copier that records into a folder of its own, while it lives.
// options are those of the sim backend after the folder ("requests", "busy=K", "dead"),
// comma-separated.
class SimCopier {
public:
    explicit SimCopier(const std::string& options = "requests");

    wire::Bytes Wire() const { return ReadBytes(fDir.File("wire.bin")); }
    wire::Bytes Memory() const { return ReadBytes(fDir.File("memory.bin")); }
    wire::Bytes Header() const { return ReadBytes(fDir.File("header.bin")); }
    // "open", one line per driver request, "close".
    std::vector<std::string> Requests() const { return ReadLines(fDir.File("requests.log")); }
    // Whether a session was closed and recorded since the copier was made.
    bool Recorded() const;
    // The folder it records into.
    const std::filesystem::path& Folder() const { return fDir.Path(); }

private:
    TempDir fDir;
    testsupport::ScopedPortVariable fPort;
};

}  // namespace copiertest
