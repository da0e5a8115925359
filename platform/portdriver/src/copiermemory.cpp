/*
 * Splits a write into runs that each stay inside one region, copies those for the header or the
 * selected bank, and steps over the rest.
 */
#include "copiermemory.h"

#include <algorithm>
#include <cstring>

namespace portdriver {
namespace {

constexpr uint32_t kAddressSpace = 0x10000;

}  // namespace

uint8_t* CopierMemory::BankForWriting(uint16_t bank) {
    if (bank >= kBankLimit) {
        return nullptr;
    }
    if (bank >= fBanks.size()) {
        // Skipped banks stay null: if bank 5 is written first, slots 0 to 4 are empty.
        fBanks.resize(bank + 1u);
    }
    if (!fBanks[bank]) {
        // The new array starts zeroed, so bytes not yet written read as zero.
        fBanks[bank] = std::make_unique<BankBytes>();
    }
    return fBanks[bank]->data();
}

void CopierMemory::Write(uint16_t address, const uint8_t* data, size_t length) {
    uint32_t at = address;
    while (length > 0) {
        // One run of bytes that stays within one region (or within the gap up to the next one).
        uint32_t end = kAddressSpace;
        uint8_t* target = nullptr;
        if (at < kHeaderAddress) {
            end = kHeaderAddress;
        } else if (at < kHeaderAddress + kHeaderSize) {
            end = kHeaderAddress + kHeaderSize;
            target = fHeader.data() + (at - kHeaderAddress);
            fHeaderWritten = true;
        } else if (at < kBankAddress) {
            end = kBankAddress;
        } else if (at < kBankAddress + kBankSize) {
            end = kBankAddress + kBankSize;
            uint8_t* bank = BankForWriting(fBank);
            target = bank != nullptr ? bank + (at - kBankAddress) : nullptr;
        }
        // With 4 bytes at 0x9FFE, 2 fill the bank's end and 2, from 0xA000, are dropped.
        const size_t run = std::min<size_t>(length, end - at);
        if (target != nullptr) {
            std::memcpy(target, data, run);
        }
        data += run;
        length -= run;
        // Keeps at below 0x10000, so the next run is never empty.
        at = (at + run) % kAddressSpace;
    }
}

}  // namespace portdriver
