// Reads the copier's command frames out of the bytes it receives, one byte at a time, and applies
// them to its memory.
//
// A frame is the sync bytes D5 AA 96, a command, four parameters and a check byte (0x81 XOR the
// command and the parameters). Command 0, a memory write of the length in parameters 3-4 to the
// address in parameters 1-2, is followed by its data bytes and a data check byte (0x81 XOR the
// data); command 5 selects the bank in parameters 1-2; other commands (6, the sub-command) leave
// the memory alone.
//
// Any byte stream is safe to feed: bytes outside a frame are skipped until the next sync, a frame
// with a wrong check byte is dropped and its bytes are searched again for a sync, and a memory
// write whose data check byte is wrong does not reach the memory. The decoder's own memory is fixed
// (one staging buffer of 64 KB); CopierMemory bounds the rest.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "copiermemory.h"

namespace portdriver {

class FrameDecoder {
public:
    explicit FrameDecoder(CopierMemory& memory);

    void Feed(uint8_t byte) {
        if (fState == State::kData) {
            fStaging[fReceived++] = byte;
            fDataCheck ^= byte;
            if (fReceived == fLength) {
                fState = State::kDataCheck;
            }
            return;
        }
        FeedOutsideData(byte);
    }

private:
    enum class State : uint8_t { kSync0, kSync1, kSync2, kFrame, kData, kDataCheck };
    static constexpr size_t kFrameBody = 6;  // command, four parameters, check byte

    void FeedOutsideData(uint8_t byte);
    void SearchSync(uint8_t byte);
    void FinishFrame();

    CopierMemory& fMemory;
    State fState = State::kSync0;
    std::array<uint8_t, kFrameBody> fFrame{};
    size_t fFrameBytes = 0;
    // The memory write under way: its data is staged until the data check byte has matched.
    std::vector<uint8_t> fStaging;
    uint16_t fAddress = 0;
    size_t fLength = 0;
    size_t fReceived = 0;
    uint8_t fDataCheck = 0;
};

}  // namespace portdriver
