// DRAVLET_PORT set (or unset) for as long as the guard lives, and put back as it was afterwards,
// so that no test leaves its port to the next one.
#pragma once

#include <string>

#include "scoped_variable.h"

namespace testsupport {

class ScopedPortVariable : public ScopedVariable {
public:
    // nullptr unsets the variable.
    explicit ScopedPortVariable(const char* value) : ScopedVariable("DRAVLET_PORT", value) {}
    explicit ScopedPortVariable(const std::string& value) : ScopedPortVariable(value.c_str()) {}
};

}  // namespace testsupport
