// Test fixtures for the copier link: the simulated copier in a folder of its own, the files it
// records, and standard output captured around an action.
#pragma once

#include <string>
#include <vector>

#include "wire.h"

namespace copiertest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

wire::Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const wire::Bytes& bytes);
std::vector<std::string> ReadLines(const std::string& path);

// Points DRAVLET_PORT at a simulated copier that records into a folder of its own. options are
// those of the sim backend after the folder ("requests", "busy=K", "dead"), comma-separated.
class SimCopier {
public:
    explicit SimCopier(const std::string& options = "requests");

    wire::Bytes Wire() const { return ReadBytes(dir_.File("wire.bin")); }
    wire::Bytes Memory() const { return ReadBytes(dir_.File("memory.bin")); }
    wire::Bytes Header() const { return ReadBytes(dir_.File("header.bin")); }
    // "open", one line per driver request, "close".
    std::vector<std::string> Requests() const { return ReadLines(dir_.File("requests.log")); }
    // Whether a session was closed and recorded since the copier was made.
    bool Recorded() const;

private:
    TempDir dir_;
};

// Standard output of the process, from construction until Text() is first called.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    const std::string& Text();

private:
    void Restore();

    TempDir dir_;
    int saved_ = -1;
    std::string text_;
};

}  // namespace copiertest
