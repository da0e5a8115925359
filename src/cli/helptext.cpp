#include "helptext.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace {

constexpr std::size_t kWidthElsewhere = 80;
// Narrower than this, wrapping helps no one.
constexpr std::size_t kNarrowest = 40;

// Where a line's continuation starts: under the description of an indented table row (after the
// first gap of two spaces or more following its first word), else under the line's own start.
std::size_t HangingIndent(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || start == 0) {
        return start == std::string::npos ? 0 : start;
    }
    const std::size_t gap = line.find("  ", start);
    if (gap == std::string::npos) {
        return start;
    }
    const std::size_t description = line.find_first_not_of(' ', gap);
    return description == std::string::npos ? start : description;
}

void WrapLine(const std::string& line, std::size_t width, std::string& out) {
    if (line.size() <= width) {
        out += line;
        return;
    }
    const std::size_t indent = std::min(HangingIndent(line), width / 2);
    std::string rest = line;
    bool first = true;
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut <= (first ? 0 : indent)) {
            cut = rest.find(' ', width);  // a word longer than the line stays whole
            if (cut == std::string::npos) {
                break;
            }
        }
        out += rest.substr(0, cut);
        out += '\n';
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = std::string(indent, ' ') + (next == std::string::npos ? "" : rest.substr(next));
        first = false;
    }
    out += rest;
}

}  // namespace

std::size_t HelpWidth() {
    winsize size{};
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return std::max<std::size_t>(size.ws_col, kNarrowest);
    }
    return kWidthElsewhere;
}

std::string WrapHelp(const std::string& text, std::size_t width) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!first) {
            out += '\n';
        }
        WrapLine(line, width, out);
        first = false;
    }
    if (!text.empty() && text.back() == '\n') {
        out += '\n';
    }
    return out;
}
