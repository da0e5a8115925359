// Any byte stream fed to the simulated copier's frame decoder, as the copier would latch it: it
// must take every stream, and its memory must stay within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "copiermemory.h"
#include "framedecoder.h"

namespace {

volatile unsigned sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    portdriver::CopierMemory memory;
    portdriver::FrameDecoder decoder(memory);
    for (size_t i = 0; i < size; ++i) {
        decoder.Feed(data[i]);
    }
    if (memory.BankCount() > portdriver::CopierMemory::kBankLimit) {
        std::fprintf(stderr, "fuzz: the copier memory holds more banks than its limit\n");
        std::abort();
    }
    // Every bank the memory holds can be read whole (the sanitizer sees to that).
    unsigned sum =
        memory.HeaderWritten() ? memory.Header()[portdriver::CopierMemory::kHeaderSize - 1] : 0;
    for (uint32_t n = 0; n < memory.BankCount(); ++n) {
        if (const uint8_t* bank = memory.Bank(n)) {
            sum += bank[0] + bank[portdriver::CopierMemory::kBankSize - 1];
        }
    }
    sink = sum;
    return 0;
}
