#include "consolelog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "filedescriptor.h"
#include "fullio.h"
#include "settingfile.h"

namespace {

// What of the log stays when it would grow past its limit: the newer half of what it holds, from
// its first whole line on.
std::string NewerHalf(int log, std::size_t size) {
    std::vector<char> held(size);
    const io::IoResult read = io::PreadFull(log, held.data(), held.size(), 0);
    const std::string_view newer(held.data() + read.done / 2, read.done - read.done / 2);
    const std::size_t lineEnd = newer.find('\n');
    return lineEnd == std::string_view::npos ? std::string()
                                             : std::string(newer.substr(lineEnd + 1));
}

}  // namespace

std::string ConsoleLogPath() {
    return settings::StatePathOf("dravlet/console.log");
}

void KeepInConsoleLog(const std::string& text) {
    const std::string path = ConsoleLogPath();
    if (path.empty()) {
        return;
    }
    settings::Failure failure;
    const FileDescriptor log(
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!log.IsOpen()) {
        if (errno == ENOENT) {  // the first line of all: the log is made, with its folders
            settings::Replace(path, text, failure);
        }
        return;
    }
    struct stat status{};
    if (::fstat(log.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size + text.size() < kConsoleLogLimit) {
        io::WriteFull(log.Get(), text.data(), text.size());
        return;
    }
    // Replaced whole, so that no reader ever sees a log cut in the middle of a line.
    std::string kept = NewerHalf(log.Get(), std::min(size, kConsoleLogLimit));
    kept += text.substr(text.size() - std::min(text.size(), kConsoleLogLimit / 2));
    settings::Replace(path, kept, failure);
}
