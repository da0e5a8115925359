// How swc, strip and join refuse: one line on standard error, "dravlet-cli: " and why.
#pragma once

#include <string>

#include "terminaltext.h"

// Says text on standard error; returns status, the exit status the tool ends with.
inline int Refuse(int status, const std::string& text) {
    io::WriteStderr("dravlet-cli: " + text + "\n");
    return status;
}
