// How swc, strip and join refuse: one line on standard error, "dravlet-cli: " and why.
#pragma once

#include <cstdio>
#include <string>

// Says text on standard error; returns status, the exit status the tool ends with.
inline int Refuse(int status, const std::string& text) {
    std::fprintf(stderr, "dravlet-cli: %s\n", text.c_str());
    return status;
}
