#include "standardoutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "fullio.h"

namespace {

// As much as the C library's standard output holds before it writes.
constexpr std::size_t kBlock = BUFSIZ;

}  // namespace

StandardOutput::StandardOutput() : fByLine(isatty(STDOUT_FILENO) != 0) {
    fBuffer.reserve(2 * kBlock);
}

StandardOutput::~StandardOutput() {
    if (!fFinished) {
        Flush();
    }
}

void StandardOutput::Write(std::string_view text) {
    fBuffer.append(text);
    if (fBuffer.size() >= kBlock || (fByLine && text.find('\n') != std::string_view::npos)) {
        Flush();
    }
}

void StandardOutput::Printf(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof line) {
        Write(std::string_view(line, static_cast<std::size_t>(length)));
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    text.pop_back();
    Write(text);
}

void StandardOutput::Flush() {
    if (fError == 0 && !fBuffer.empty()) {
        fError = posix::WriteFull(STDOUT_FILENO, fBuffer.data(), fBuffer.size()).error;
    }
    fBuffer.clear();
}

int StandardOutput::Finish(int status) {
    Flush();
    fFinished = true;
    // The last chance to learn of a write that the system took but could not finish.
    if (close(STDOUT_FILENO) != 0 && fError == 0 && errno != EBADF) {
        fError = errno;
    }
    if (fError == 0) {
        return status;
    }
    std::fprintf(stderr, "dravlet-cli: write error: %s\n", std::strerror(fError));
    return status == kExitDone ? kExitWriteError : status;
}
