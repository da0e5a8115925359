// Collecting what the window program prints on standard output, for the tests that check it. The
// panel view prints with printf, so the capture stands in for the stdout stream itself, which the
// GNU C library lets a program reassign.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class StdoutCapture {
public:
    // Ready to capture; standard output is not touched yet.
    StdoutCapture();
    // Puts standard output back if a capture is still running.
    ~StdoutCapture();

    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // From here on, standard output goes into the capture, which starts empty.
    void Start();
    // Puts standard output back and returns everything printed since Start.
    std::string Stop();

private:
    FILE* fSaved = nullptr;
    // One memory stream serves every capture, rewound at each Start: a batch of identifications
    // does not make and free a stream for each.
    FILE* fStream;
    char* fBuffer = nullptr;
    std::size_t fSize = 0;
};
