#include "stdoutcapture.h"

#include <cstdlib>

StdoutCapture::StdoutCapture() : fStream(open_memstream(&fBuffer, &fSize)) {}

StdoutCapture::~StdoutCapture() {
    Stop();
    if (fStream != nullptr) {
        std::fclose(fStream);
    }
    std::free(fBuffer);
}

// What the real stream holds in its buffer stays there, ahead of whatever it is given later.
// Without memory for the capture the text goes to the real stream: shown, if out of place.
void StdoutCapture::Start() {
    if (fStream == nullptr || fSaved != nullptr) {
        return;
    }
    std::rewind(fStream);
    fSaved = stdout;
    stdout = fStream;
}

std::string StdoutCapture::Stop() {
    if (fSaved == nullptr) {
        return {};
    }
    stdout = fSaved;
    fSaved = nullptr;
    // Flushing sets the size to the bytes written since the rewind.
    std::fflush(fStream);
    return std::string(fBuffer, fSize);
}
