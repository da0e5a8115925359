#include "framedecoder.h"

namespace portdriver {
namespace {

constexpr uint8_t kSync[3] = {0xD5, 0xAA, 0x96};
constexpr uint8_t kCheckSeed = 0x81;
constexpr uint8_t kMemoryWrite = 0;
constexpr uint8_t kBankSelect = 5;
constexpr size_t kLongestWrite = 0xFFFF;

}  // namespace

FrameDecoder::FrameDecoder(CopierMemory& memory) : memory_(memory), staging_(kLongestWrite) {}

void FrameDecoder::SearchSync(uint8_t byte) {
    // A D5 that breaks a sync under way may itself begin the next one.
    if (byte == kSync[0]) {
        state_ = State::kSync1;
    } else if (state_ == State::kSync1 && byte == kSync[1]) {
        state_ = State::kSync2;
    } else if (state_ == State::kSync2 && byte == kSync[2]) {
        state_ = State::kFrame;
        frameBytes_ = 0;
    } else {
        state_ = State::kSync0;
    }
}

void FrameDecoder::FeedOutsideData(uint8_t byte) {
    switch (state_) {
        case State::kSync0:
        case State::kSync1:
        case State::kSync2:
            SearchSync(byte);
            return;
        case State::kFrame:
            frame_[frameBytes_++] = byte;
            if (frameBytes_ == kFrameBody) {
                FinishFrame();
            }
            return;
        case State::kDataCheck:
            if (byte == dataCheck_) {
                memory_.Write(address_, staging_.data(), length_);
                state_ = State::kSync0;
            } else {
                // Not the check byte the data calls for: the write is lost, and the byte may be
                // the start of the next frame.
                state_ = State::kSync0;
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
        check ^= frame_[i];
    }
    state_ = State::kSync0;
    if (check != frame_[kFrameBody - 1]) {
        // Not a frame after all: the sync may have been noise, and a real one may lie within the
        // six bytes taken for this frame. Six bytes are too few to complete a frame, so searching
        // them again never comes back here.
        const std::array<uint8_t, kFrameBody> taken = frame_;
        for (uint8_t byte : taken) {
            FeedOutsideData(byte);
        }
        return;
    }
    const uint8_t command = frame_[0];
    const uint16_t first = static_cast<uint16_t>(frame_[1] | frame_[2] << 8);
    const uint16_t second = static_cast<uint16_t>(frame_[3] | frame_[4] << 8);
    if (command == kMemoryWrite) {
        address_ = first;
        length_ = second;
        received_ = 0;
        dataCheck_ = kCheckSeed;
        state_ = length_ > 0 ? State::kData : State::kDataCheck;
    } else if (command == kBankSelect) {
        memory_.SelectBank(first);
    }
}

}  // namespace portdriver
