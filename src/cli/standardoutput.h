// dravlet-cli's standard output: everything it prints there goes through this one object, which
// keeps the reason of the first write that failed. Nothing is lost silently: a full disk or a pipe
// whose reader went away is told at the end, as the exit status and on standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class StandardOutput {
public:
    // Buffered as the C library buffers standard output: by line on a terminal, in blocks
    // elsewhere.
    StandardOutput();
    ~StandardOutput();

    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // On a terminal the text's control characters are spelled out (terminaltext.h): a name
    // printed holds no escape sequence the terminal would obey.
    void Write(std::string_view text);
    // Text that controls the terminal on purpose (the progress line's return and line erase),
    // as it is.
    void WriteControl(std::string_view text);
    void Put(char character) { Write(std::string_view(&character, 1)); }
    // Writes out what is buffered now: progress must show at once, also through a pipe.
    void Flush();

    // Flushes and closes standard output. When some write to it failed, says so on standard error
    // ("dravlet-cli: write error: <reason>") and returns kExitWriteError unless status already
    // tells of a failure; otherwise returns status.
    int Finish(int status);

private:
    std::string fBuffer;
    bool fOnTerminal;
    bool fFinished = false;
    int fError = 0;  // errno of the first write that failed; later writes are dropped
};
