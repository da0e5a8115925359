// A program's help as one line of text: the help is wrapped to the width of where it goes, its
// lines broken at spaces and the rest indented; a test looks for its phrases in this.
#pragma once

#include <string>

namespace testsupport {

inline std::string Unwrapped(const std::string& help) {
    std::string text;
    for (std::size_t at = 0; at < help.size(); ++at) {
        if (help[at] == '\n') {
            const std::size_t next = help.find_first_not_of(' ', at + 1);
            at = next == std::string::npos ? help.size() : next - 1;
            text += ' ';
        } else {
            text += help[at];
        }
    }
    return text;
}

}  // namespace testsupport
