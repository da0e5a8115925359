// Standard output that tells when a write to it failed. The C library drops what a failed write
// held and says nothing at the final flush, so the reason is kept at the write that failed.
#pragma once

#include <cstdio>

class CheckedStdout {
public:
    // From here on, stdout writes to descriptor 1 through this object, buffered as before.
    CheckedStdout();
    ~CheckedStdout();

    CheckedStdout(const CheckedStdout&) = delete;
    CheckedStdout& operator=(const CheckedStdout&) = delete;

    // Flushes and closes standard output. When some write to it failed, says so on standard error
    // ("dravlet-cli: write error: <reason>") and returns kExitWriteError unless status already
    // tells of a failure; otherwise returns status.
    int Finish(int status);

private:
    static ssize_t Write(void* self, const char* data, size_t size);

    FILE* fStream = nullptr;
    FILE* fSaved = nullptr;
    int fError = 0;  // errno of the first write that failed
};
