// What a child process is doing, read from /proc while it runs: whether it holds a file open (it
// is reading it), and whether it has ended. Both wait for their condition, up to a bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace testsupport {

namespace processwatch {

template <typename Condition>
bool WaitFor(std::chrono::milliseconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace processwatch

// Waits until the process holds path open.
inline bool WaitUntilHolding(pid_t pid, const std::filesystem::path& path,
                             std::chrono::milliseconds limit) {
    namespace fs = std::filesystem;
    const fs::path wanted = fs::weakly_canonical(path);
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    return processwatch::WaitFor(limit, [&] {
        std::error_code error;
        for (fs::directory_iterator entry(descriptors, error), end; !error && entry != end;
             entry.increment(error)) {
            if (fs::read_symlink(entry->path(), error) == wanted) {
                return true;
            }
        }
        return false;
    });
}

// Waits until the process has ended: a zombie whose status its parent has still to take.
inline bool WaitUntilEnded(pid_t pid, std::chrono::milliseconds limit) {
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    return processwatch::WaitFor(limit, [&] {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        const std::size_t name = line.rfind(')');
        return !in || name == std::string::npos || line.compare(name, 3, ") Z") == 0;
    });
}

}  // namespace testsupport
