// DRAVLET_PORT set (or unset) for as long as the guard lives, and put back as it was afterwards,
// so that no test leaves its port to the next one.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class ScopedPortVariable {
public:
    // nullptr unsets the variable.
    explicit ScopedPortVariable(const char* value) {
        if (const char* old = std::getenv(kName)) {
            fOld = old;
        }
        Set(value);
    }
    explicit ScopedPortVariable(const std::string& value) : ScopedPortVariable(value.c_str()) {}
    ~ScopedPortVariable() { Set(fOld ? fOld->c_str() : nullptr); }

    ScopedPortVariable(const ScopedPortVariable&) = delete;
    ScopedPortVariable& operator=(const ScopedPortVariable&) = delete;

private:
    static constexpr const char* kName = "DRAVLET_PORT";

    static void Set(const char* value) {
        if (value != nullptr) {
            setenv(kName, value, 1);
        } else {
            unsetenv(kName);
        }
    }

    std::optional<std::string> fOld;
};

}  // namespace testsupport
