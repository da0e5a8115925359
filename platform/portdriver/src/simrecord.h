// What the simulated copier received during one session (open .. close), and the files that
// show it in the session's directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copiermemory.h"
#include "port.h"

namespace portdriver {

struct SimRecord {
    // Recording stops at these sizes (a runaway sender must not take all memory): 256 MB of
    // latched bytes, 64 Mi requests; a 32 Mbit upload latches 4.2 MB in 17 Mi requests.
    static constexpr size_t kWireLimit = size_t{256} << 20;
    static constexpr size_t kRequestLimit = size_t{64} << 20;

    // One driver request in two bytes: the value read or written, the register, read or write.
    static uint16_t Request(bool write, Register reg, uint8_t value) {
        return static_cast<uint16_t>(value | static_cast<unsigned>(reg) << 8 |
                                     (write ? 1u : 0u) << 10);
    }

    std::vector<uint8_t> wire;       // every latched byte, in order
    std::vector<uint16_t> requests;  // kept only when the session records requests
    bool recordRequests = false;
    bool truncated = false;  // a limit was reached and later bytes or requests are missing
    CopierMemory memory;
};

// Writes wire.bin, memory.bin, header.bin and, where requests are recorded, requests.log into the
// directory open at directory (named directoryName in messages). Returns 0, or -1 with failure
// filled in; every file is tried even after one failed.
int WriteSimFiles(int directory, const std::string& directoryName, const SimRecord& record,
                  Failure& failure);

}  // namespace portdriver
