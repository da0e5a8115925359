// Collecting what the identification prints, for callers that show it elsewhere (dravlet-cli's
// JSON, tests). The identification prints with printf, so the capture stands in for the stdout
// stream itself, which the GNU C library lets a program reassign.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class StdoutCapture {
public:
    // From here on, standard output goes into the capture.
    StdoutCapture();
    // Puts standard output back, if Finish has not.
    ~StdoutCapture();

    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Puts standard output back and returns everything printed meanwhile.
    std::string Finish();

private:
    FILE* fSaved;
    FILE* fStream;
    char* fBuffer = nullptr;
    std::size_t fSize = 0;
};
