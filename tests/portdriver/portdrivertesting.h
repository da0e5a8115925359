// Small helpers shared by the port driver tests.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "pattern.h"
#include "port_variable.h"
#include "temp_dir.h"
#include "wire.h"

namespace portdriver_testing {

using Bytes = std::vector<uint8_t>;

using testsupport::ScopedPortVariable;
using testsupport::TempDir;

using testsupport::ReadBytes;
using testsupport::ReadText;

inline int CountOpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// The copier's frames, one at a time, as the tests' one wire builder makes them.
inline Bytes Frame(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) {
    return wire::Builder().Frame(command, p1, p2, p3, p4).Get();
}

inline Bytes BankSelect(uint16_t bank) {
    return wire::Builder().Bank(bank).Get();
}

inline Bytes MemoryWrite(uint16_t address, const Bytes& data) {
    return wire::Builder().Write(address, data).Get();
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

using testsupport::Pattern;

}  // namespace portdriver_testing
