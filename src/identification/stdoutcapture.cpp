#include "stdoutcapture.h"

#include <cstdlib>

// What the real stream holds in its buffer stays there, ahead of whatever it is given later.
StdoutCapture::StdoutCapture() : fSaved(stdout), fStream(nullptr) {
    fStream = open_memstream(&fBuffer, &fSize);
    // Without memory for the capture the text goes to the real stream: shown, if out of place.
    if (fStream != nullptr) {
        stdout = fStream;
    }
}

StdoutCapture::~StdoutCapture() {
    Finish();
}

std::string StdoutCapture::Finish() {
    if (fStream == nullptr) {
        return {};
    }
    stdout = fSaved;
    std::fclose(fStream);
    fStream = nullptr;
    std::string text(fBuffer, fSize);
    std::free(fBuffer);
    fBuffer = nullptr;
    return text;
}
