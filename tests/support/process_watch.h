// What a child process is doing, read off /proc, for the tests that must act while it is in a
// given state: each waits for that state, a bounded time, instead of guessing how long it takes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace testsupport {

// How long a child may take to get where a test waits for it, on a loaded machine.
constexpr std::chrono::seconds kChildPatience{30};

// Checks condition every few milliseconds until it holds (true) or patience has passed (false).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds patience = kChildPatience);

// Whether the process runs program: it has left the fork of the test for program's exec, and holds
// no descriptor of the test's any more.
bool Runs(pid_t process, const std::filesystem::path& program);

// Whether the process has a descriptor open on path (a file or a folder).
bool HoldsOpen(pid_t process, const std::filesystem::path& path);

// Whether the process has ended: a zombie whose status its parent has still to take, or gone.
bool Ended(pid_t process);

// Whether every thread of the process is asleep (state S): none runs, none is ready to, none
// waits for a disk. A program whose only work left is to wait for its user reads so.
bool AllThreadsAsleep(pid_t process);

}  // namespace testsupport
