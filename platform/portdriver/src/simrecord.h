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

    explicit AppendBuffer(size_t limit) : chunkLimit_((limit + kChunkSize - 1) / kChunkSize) {}

    void Append(T value) {
        if (next_ == chunkEnd_ && !Grow()) {
            return;
        }
        *next_++ = value;
    }

    bool truncated() const { return truncated_; }

    // Calls visit(const T* data, size_t count) for the held values, in order, chunk by chunk.
    template <typename Visit>
    void ForEachPiece(Visit visit) const {
        for (size_t i = 0; i < chunks_.size(); ++i) {
            const bool last = i + 1 == chunks_.size();
            visit(chunks_[i].get(),
                  last ? static_cast<size_t>(next_ - chunks_[i].get()) : kChunkSize);
        }
    }

private:
    [[gnu::noinline]] bool Grow() {
        if (chunks_.size() >= chunkLimit_) {
            truncated_ = true;
            return false;
        }
        // Left uninitialised: only what was appended is ever read.
        chunks_.emplace_back(new T[kChunkSize]);
        next_ = chunks_.back().get();
        chunkEnd_ = next_ + kChunkSize;
        return true;
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    T* next_ = nullptr;
    T* chunkEnd_ = nullptr;
    size_t chunkLimit_;
    bool truncated_ = false;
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
    bool truncated() const { return wire.truncated() || requests.truncated(); }
};

// Writes wire.bin, memory.bin, header.bin and, where requests are recorded, requests.log into the
// directory open at directory (named directoryName in messages). Returns 0, or -1 with failure
// filled in; every file is tried even after one failed.
int WriteSimFiles(int directory, const std::string& directoryName, const SimRecord& record,
                  Failure& failure);

}  // namespace portdriver
