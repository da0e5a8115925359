#include "checkedstdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands.h"

CheckedStdout::CheckedStdout() {
    const cookie_io_functions_t functions{nullptr, Write, nullptr, nullptr};
    fStream = fopencookie(this, "w", functions);
    if (fStream == nullptr) {
        return;  // without memory for it, standard output stays as it was, unchecked
    }
    // As the C library buffers standard output: by line on a terminal, in blocks elsewhere.
    std::setvbuf(fStream, nullptr, isatty(STDOUT_FILENO) != 0 ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    fSaved = stdout;
    stdout = fStream;
}

CheckedStdout::~CheckedStdout() {
    if (fSaved != nullptr) {
        Finish(kExitDone);
    }
}

int CheckedStdout::Finish(int status) {
    if (fSaved == nullptr) {
        return status;
    }
    if (std::fflush(stdout) != 0 && fError == 0) {
        fError = errno;
    }
    if (std::ferror(stdout) != 0 && fError == 0) {
        fError = EIO;
    }
    stdout = fSaved;
    fSaved = nullptr;
    std::fclose(fStream);
    // What went to the stream that stdout was at the start (C++ streams write there).
    if (std::fflush(stdout) != 0 && fError == 0) {
        fError = errno;
    }
    if (std::ferror(stdout) != 0 && fError == 0) {
        fError = EIO;
    }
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

ssize_t CheckedStdout::Write(void* self, const char* data, size_t size) {
    auto* output = static_cast<CheckedStdout*>(self);
    size_t written = 0;
    while (written < size) {
        const ssize_t result = write(STDOUT_FILENO, data + written, size - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // A write that takes nothing and names no error would take nothing again.
            const int error = result < 0 ? errno : EIO;
            if (output->fError == 0) {
                output->fError = error;
            }
            errno = error;
            return -1;
        }
        written += static_cast<size_t>(result);
    }
    return static_cast<ssize_t>(written);
}
