#include "standardoutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "filesystemcalls.h"
#include "fullio.h"
#include "terminaltext.h"

namespace {

// As much as the C library's standard output holds before it writes.
constexpr std::size_t kBlock = BUFSIZ;

}  // namespace

StandardOutput::StandardOutput() : fOnTerminal(isatty(STDOUT_FILENO) != 0) {
    fBuffer.reserve(2 * kBlock);
}

StandardOutput::~StandardOutput() {
    if (!fFinished) {
        Flush();
    }
}

void StandardOutput::Write(std::string_view text) {
    if (fOnTerminal) {
        WriteControl(io::Escaped(text));
    } else {
        WriteControl(text);
    }
}

void StandardOutput::WriteControl(std::string_view text) {
    fBuffer.append(text);
    if (fBuffer.size() >= kBlock || (fOnTerminal && text.find('\n') != std::string_view::npos)) {
        Flush();
    }
}

void StandardOutput::Flush() {
    if (fError == 0 && !fBuffer.empty()) {
        fError = io::WriteFull(STDOUT_FILENO, fBuffer.data(), fBuffer.size()).error;
    }
    fBuffer.clear();
}

int StandardOutput::Finish(int status) {
    Flush();
    fFinished = true;
    // The last chance to learn of a write that the system took but could not finish.
    if (io::Calls().close(STDOUT_FILENO) != 0 && fError == 0 && errno != EBADF) {
        fError = errno;
    }
    if (fError == 0) {
        return status;
    }
    io::WriteStderr(std::string("dravlet-cli: write error: ") + std::strerror(fError) + "\n");
    // Output lost weighs more than data that is no image.
    return status == kExitDone || status == kExitNotAnImage ? kExitWriteError : status;
}
