// What the simulated copier received during one session (open .. close), and the files that
// show it in the session's directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "copiermemory.h"
#include "port.h"

namespace portdriver {

// An append-only buffer for the request path: appending is a compare and a store. It grows by
// whole chunks, out of line, and never copies or clears what it holds, so that a long session
// costs no more than the pages it fills. At its limit it keeps what it has.
template <typename T>
class AppendBuffer {
public:
    static constexpr size_t kChunkSize = (size_t{1} << 20) / sizeof(T);  // 1 MB a chunk

    explicit AppendBuffer(size_t limit) : fChunkLimit((limit + kChunkSize - 1) / kChunkSize) {}

    void Append(T value) {
        if (fNext == fChunkEnd && !Grow()) {
            return;
        }
        *fNext++ = value;
    }

    bool Truncated() const { return fTruncated; }

    // Calls visit(const T* data, size_t count) for the held values, in order, chunk by chunk.
    template <typename Visit>
    void ForEachPiece(Visit visit) const {
        for (size_t i = 0; i < fChunks.size(); ++i) {
            const bool last = i + 1 == fChunks.size();
            visit(fChunks[i].get(),
                  last ? static_cast<size_t>(fNext - fChunks[i].get()) : kChunkSize);
        }
    }

private:
    [[gnu::noinline]] bool Grow() {
        if (fChunks.size() >= fChunkLimit) {
            fTruncated = true;
            return false;
        }
        // Left uninitialised: only what was appended is ever read.
        fChunks.emplace_back(new T[kChunkSize]);
        fNext = fChunks.back().get();
        fChunkEnd = fNext + kChunkSize;
        return true;
    }

    std::vector<std::unique_ptr<T[]>> fChunks;
    T* fNext = nullptr;
    T* fChunkEnd = nullptr;
    size_t fChunkLimit;
    bool fTruncated = false;
};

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

    AppendBuffer<uint8_t> wire{kWireLimit};          // every latched byte, in order
    AppendBuffer<uint16_t> requests{kRequestLimit};  // kept only when the session records requests
    bool recordRequests = false;
    CopierMemory memory;

    // A limit was reached: later bytes or requests are missing from the files.
    bool Truncated() const { return wire.Truncated() || requests.Truncated(); }
};

// Writes wire.bin, memory.bin, header.bin and, where requests are recorded, requests.log into the
// directory open at directory (named directoryName in messages). Returns 0, or -1 with failure
// filled in; every file is tried even after one failed.
int WriteSimFiles(int directory, const std::string& directoryName, const SimRecord& record,
                  Failure& failure);

}  // namespace portdriver
