/*
 * Makes a uniquely named directory with mkdtemp, which replaces the X's in the string in place,
 * and removes it ignoring errors, as destructors should not throw.
 */
#include "temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravlet-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    }
    fPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

}  // namespace testsupport
