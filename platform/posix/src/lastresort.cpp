/*
 * Runs a program's whole body and turns an exception that leaves it into one line on standard
 * error and a fixed exit status.
 */
#include "lastresort.h"

#include <algorithm>
#include <exception>
#include <string>

#include "terminaltext.h"

namespace io {

namespace {

void Tell(const char* program, std::string what) {
    // One line, whatever the exception's text holds.
    std::replace(what.begin(), what.end(), '\n', ' ');
    // WriteStderr spells out other control characters on a terminal but lets newlines through,
    // hence the replacement above.
    WriteStderr(std::string(program) + ": stopped by a failure it did not foresee: " + what + "\n");
}

}  // namespace

int RunToTheEnd(const char* program, const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& failure) {
        Tell(program, failure.what());
    } catch (...) {
        Tell(program, "an exception of no standard kind");
    }
    return kUnforeseenFailure;
}

}  // namespace io
