// The user's settings: one small file each, in the configuration folder that the XDG base
// directories name ($XDG_CONFIG_HOME when that is an absolute path, else ~/.config).
#pragma once

#include <string>
#include <string_view>

namespace settings {

// The file of the setting name (such as "dravlet/port"); empty when neither variable says where
// the configuration folder is.
std::string PathOf(std::string_view name);

// The file of name (such as "dravlet/console.log") among the user's state, which the programs
// keep for the user to read rather than as settings: in $XDG_STATE_HOME when that is an absolute
// path, else ~/.local/state; empty when neither variable says where.
std::string StatePathOf(std::string_view name);

// The first line of the setting at path, without its newline. False when the file is missing or
// cannot be read, is no regular file (nothing waits on a FIFO put in its place) or is longer than
// a path can be.
bool ReadLine(const std::string& path, std::string& line);

// Where replacing a setting failed: the step, the folder or file it failed on, and the errno.
struct Failure {
    enum class Step {
        kFolder,     // path: a folder that could not be made
        kTemporary,  // path: the folder where the temporary file could not be made
        kWrite,      // path: the setting, which keeps what it held
    };
    Step step = Step::kWrite;
    std::string path;
    int error = 0;
};

// Makes text the whole of the setting at path: written into a temporary file beside it, flushed
// to the disk and renamed over it, so that no reader ever sees half of it. The folders are made
// as needed, for the user alone. False with failure; nothing is left behind then.
bool Replace(const std::string& path, std::string_view text, Failure& failure);

}  // namespace settings
