// An environment variable set (or unset) for as long as the guard lives, and put back as it was
// afterwards, so that no test leaves its setting to the next one.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class ScopedVariable {
public:
    // nullptr unsets the variable.
    ScopedVariable(std::string name, const char* value) : fName(std::move(name)) {
        if (const char* old = std::getenv(fName.c_str())) {
            fOld = old;
        }
        Set(value);
    }
    ScopedVariable(std::string name, const std::string& value)
        : ScopedVariable(std::move(name), value.c_str()) {}
    ~ScopedVariable() { Set(fOld ? fOld->c_str() : nullptr); }

    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const char* value) {
        if (value != nullptr) {
            setenv(fName.c_str(), value, 1);
        } else {
            unsetenv(fName.c_str());
        }
    }

    std::string fName;
    std::optional<std::string> fOld;
};

}  // namespace testsupport
