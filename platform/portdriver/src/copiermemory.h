// The simulated copier's memory as the upload fills it: the copier header area at 0x0400 and the
// 8 KB window at 0x8000, which shows the bank that the last bank select chose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace portdriver {

class CopierMemory {
public:
    static constexpr uint16_t kHeaderAddress = 0x0400;
    static constexpr size_t kHeaderSize = 512;
    static constexpr uint16_t kBankAddress = 0x8000;
    static constexpr size_t kBankSize = 8192;
    // Banks kept: 4096 of 8 KB, 32 MB, eight times the largest image the copier takes. Whatever
    // arrives for a higher bank is dropped, so that no stream of frames can take more memory.
    static constexpr uint32_t kBankLimit = 4096;

    void SelectBank(uint16_t bank) { fBank = bank; }

    // A memory write of the copier: byte i lands at address + i, wrapping within 16 bits. Bytes
    // outside the header area and the bank window (the copier's registers) leave no trace here.
    void Write(uint16_t address, const uint8_t* data, size_t length);

    // The banks 0 .. BankCount() - 1 cover every bank written to; Bank(n) is nullptr for a bank
    // that was never written to (it reads as zeros).
    uint32_t BankCount() const { return static_cast<uint32_t>(fBanks.size()); }
    const uint8_t* Bank(uint32_t n) const { return fBanks[n] ? fBanks[n]->data() : nullptr; }

    // The header area, once anything was written to it.
    bool HeaderWritten() const { return fHeaderWritten; }
    const uint8_t* Header() const { return fHeader.data(); }

private:
    using BankBytes = std::array<uint8_t, kBankSize>;

    uint8_t* BankForWriting(uint16_t bank);

    uint16_t fBank = 0;
    std::vector<std::unique_ptr<BankBytes>> fBanks;  // allocated when first written to
    std::array<uint8_t, kHeaderSize> fHeader{};
    bool fHeaderWritten = false;
};

}  // namespace portdriver
