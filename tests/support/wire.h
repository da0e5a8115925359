// What the copier should receive, built from the protocol's own rules, byte by byte, without the
// program's code: a frame is D5 AA 96, a command, four parameters and 0x81 XOR the five; a memory
// write adds its data and 0x81 XOR the data; the bare strobe toggle latches the last byte again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

class Builder {
public:
    Builder& Frame(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) {
        fBytes.insert(fBytes.end(), {0xD5, 0xAA, 0x96, command, p1, p2, p3, p4,
                                     static_cast<uint8_t>(0x81 ^ command ^ p1 ^ p2 ^ p3 ^ p4)});
        return *this;
    }
    Builder& Write(uint16_t address, const uint8_t* data, size_t length) {
        Frame(0, address & 0xFF, address >> 8, length & 0xFF, (length >> 8) & 0xFF);
        uint8_t check = 0x81;
        for (size_t i = 0; i < length; ++i) {
            fBytes.push_back(data[i]);
            check ^= data[i];
        }
        fBytes.push_back(check);
        return *this;
    }
    Builder& Write(uint16_t address, const Bytes& data) {
        return Write(address, data.data(), data.size());
    }
    Builder& WriteByte(uint16_t address, uint8_t value) { return Write(address, &value, 1); }
    Builder& Bank(uint16_t bank) { return Frame(5, bank & 0xFF, bank >> 8, 0, 0); }
    Builder& Sub(uint8_t code, uint8_t a1, uint8_t a2, uint8_t a3) {
        return Frame(6, code, a1, a2, a3);
    }
    Builder& StrobeToggle() {
        fBytes.push_back(fBytes.empty() ? 0 : fBytes.back());
        return *this;
    }
    Builder& Raw(const Bytes& bytes) {
        fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const Bytes& Get() const { return fBytes; }

private:
    Bytes fBytes;
};

}  // namespace wire
