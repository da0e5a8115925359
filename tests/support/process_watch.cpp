/*
 * Answers questions about another process from its entries under /proc. Each probe looks once and
 * returns without waiting; WaitUntil is the loop that can repeat one. For a process that is gone,
 * Ended says true and the other probes say false.
 */
#include "process_watch.h"

#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        // The deadline is checked only after the condition has failed, so even a patience of zero
        // gets one check.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool Runs(pid_t process, const fs::path& program) {
    std::error_code error;
    return fs::equivalent(fs::path("/proc") / std::to_string(process) / "exe", program, error);
}

bool HoldsOpen(pid_t process, const fs::path& path) {
    std::error_code error;
    // The links under fd name resolved paths, so a relative or symlinked path has to be resolved
    // before comparing.
    const fs::path wanted = fs::canonical(path, error);
    if (error) {
        return false;
    }
    const fs::path descriptors = fs::path("/proc") / std::to_string(process) / "fd";
    for (fs::directory_iterator entry(descriptors, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unreadable;
        if (fs::read_symlink(entry->path(), unreadable) == wanted) {
            return true;
        }
    }
    return false;
}

bool Ended(pid_t process) {
    std::ifstream in(fs::path("/proc") / std::to_string(process) / "stat");
    std::string line;
    std::getline(in, line);
    // The last parenthesis ends the command name even when the name holds one itself.
    const std::size_t name = line.rfind(')');
    return !in || name == std::string::npos || line.compare(name, 3, ") Z") == 0;
}

bool AllThreadsAsleep(pid_t process) {
    std::error_code error;
    const fs::path tasks = fs::path("/proc") / std::to_string(process) / "task";
    int threads = 0;
    for (fs::directory_iterator task(tasks, error), end; !error && task != end;
         task.increment(error)) {
        // The state follows the command name, which is in parentheses and may hold any byte.
        std::ifstream stat(task->path() / "stat");
        const std::string line((std::istreambuf_iterator<char>(stat)),
                               std::istreambuf_iterator<char>());
        const std::size_t name = line.rfind(')');
        // In "7 (sh) S 1" the parenthesis is at 5 and the state at 7. A thread that ended since
        // the listing leaves no text and counts as not asleep.
        if (name == std::string::npos || name + 2 >= line.size() || line[name + 2] != 'S') {
            return false;
        }
        ++threads;
    }
    // A listing that failed or held no thread proves nothing, so it is not taken for sleep.
    return !error && threads > 0;
}

}  // namespace testsupport
