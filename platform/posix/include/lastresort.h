// The last stand of a program's main: a failure that nothing below foresaw (memory that ran out,
// a library's exception) is told in one line that names the program, rather than ending it with
// abort's core dump and no word of what went wrong.
#pragma once

#include <functional>

namespace io {

// The status that main returns after such a failure: the one dravlet-cli gives an output it
// could not write, the nearest of its meanings.
constexpr int kUnforeseenFailure = 10;

// run's status; or, when an exception leaves it, "PROGRAM: stopped by a failure it did not
// foresee: WHAT" on standard error and kUnforeseenFailure.
int RunToTheEnd(const char* program, const std::function<int()>& run);

}  // namespace io
