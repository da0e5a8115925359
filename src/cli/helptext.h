// The help as the terminal shows it: every line wrapped at the width of the terminal it goes to.
#pragma once

#include <cstddef>
#include <string>

// The columns of the terminal standard output is, or 80 elsewhere (a pipe, a file).
std::size_t HelpWidth();

// Breaks each line of text longer than width at its spaces. A line of the option tables
// ("  --json   Print ...") goes on under its description; any other under its own start.
std::string WrapHelp(const std::string& text, std::size_t width);
