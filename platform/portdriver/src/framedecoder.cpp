#include "framedecoder.h"

namespace portdriver {
namespace {

constexpr uint8_t kSync[3] = {0xD5, 0xAA, 0x96};
constexpr uint8_t kCheckSeed = 0x81;
constexpr uint8_t kMemoryWrite = 0;
constexpr uint8_t kBankSelect = 5;
constexpr size_t kLongestWrite = 0xFFFF;

}  // namespace

FrameDecoder::FrameDecoder(CopierMemory& memory) : fMemory(memory), fStaging(kLongestWrite) {}

void FrameDecoder::SearchSync(uint8_t byte) {
    // A D5 that breaks a sync under way may itself begin the next one.
    if (byte == kSync[0]) {
        fState = State::kSync1;
    } else if (fState == State::kSync1 && byte == kSync[1]) {
        fState = State::kSync2;
    } else if (fState == State::kSync2 && byte == kSync[2]) {
        fState = State::kFrame;
        fFrameBytes = 0;
    } else {
        fState = State::kSync0;
    }
}

void FrameDecoder::FeedOutsideData(uint8_t byte) {
    switch (fState) {
        case State::kSync0:
        case State::kSync1:
        case State::kSync2:
            SearchSync(byte);
            return;
        case State::kFrame:
            fFrame[fFrameBytes++] = byte;
            if (fFrameBytes == kFrameBody) {
                FinishFrame();
            }
            return;
        case State::kDataCheck:
            if (byte == fDataCheck) {
                fMemory.Write(fAddress, fStaging.data(), fLength);
                fState = State::kSync0;
            } else {
                // Not the check byte the data calls for: the write is lost, and the byte may be
                // the start of the next frame.
                fState = State::kSync0;
                SearchSync(byte);
            }
            return;
        case State::kData:
            return;  // Feed handles data bytes itself
    }
}

void FrameDecoder::FinishFrame() {
    uint8_t check = kCheckSeed;
    for (size_t i = 0; i < kFrameBody - 1; ++i) {
        check ^= fFrame[i];
    }
    fState = State::kSync0;
    if (check != fFrame[kFrameBody - 1]) {
        // Not a frame after all: the sync may have been noise, and a real one may lie within the
        // six bytes taken for this frame. Six bytes are too few to complete a frame, so searching
        // them again never comes back here.
        const std::array<uint8_t, kFrameBody> taken = fFrame;
        for (uint8_t byte : taken) {
            FeedOutsideData(byte);
        }
        return;
    }
    const uint8_t command = fFrame[0];
    const uint16_t first = static_cast<uint16_t>(fFrame[1] | fFrame[2] << 8);
    const uint16_t second = static_cast<uint16_t>(fFrame[3] | fFrame[4] << 8);
    if (command == kMemoryWrite) {
        fAddress = first;
        fLength = second;
        fReceived = 0;
        fDataCheck = kCheckSeed;
        fState = fLength > 0 ? State::kData : State::kDataCheck;
    } else if (command == kBankSelect) {
        fMemory.SelectBank(first);
    }
}

}  // namespace portdriver
