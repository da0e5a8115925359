// Text for a terminal. A file's name can hold any byte but the slash and the zero, escape
// sequences among them, which a terminal would obey: move the cursor, change colours, retitle the
// window. What the programs print of a name goes to a terminal with its control characters
// spelled out, and into a file or a pipe as it is.
#pragma once

#include <string>
#include <string_view>

namespace io {

// text with each control character (C0 but the newline and the tab, DEL, and C1 written in UTF-8)
// spelled as a backslash and three octal digits, such as \033 for ESC.
std::string Escaped(std::string_view text);

// text as it should go to the descriptor fd: escaped when fd is a terminal, else as it is.
std::string ShownOn(int fd, std::string_view text);

// Writes text to standard error as ShownOn gives it, at once.
void WriteStderr(std::string_view text);

}  // namespace io
