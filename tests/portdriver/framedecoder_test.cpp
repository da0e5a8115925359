// The simulated copier's frame decoder, fed byte by byte: what reaches its memory, and that no
// byte stream derails it.
#include "framedecoder.h"

#include <gtest/gtest.h>

#include <random>

#include "portdrivertesting.h"

namespace portdriver {
namespace {

using portdriver_testing::BankSelect;
using portdriver_testing::Bytes;
using portdriver_testing::Concat;
using portdriver_testing::Frame;
using portdriver_testing::MemoryWrite;
using portdriver_testing::Pattern;

struct Copier {
    CopierMemory memory;
    FrameDecoder decoder{memory};

    void Feed(const Bytes& bytes) {
        for (uint8_t byte : bytes) {
            decoder.Feed(byte);
        }
    }
    Bytes Bank(uint32_t n) const {
        if (n >= memory.BankCount() || memory.Bank(n) == nullptr) {
            return {};
        }
        return Bytes(memory.Bank(n), memory.Bank(n) + CopierMemory::kBankSize);
    }
    Bytes Header() const {
        if (!memory.HeaderWritten()) {
            return {};
        }
        return Bytes(memory.Header(), memory.Header() + CopierMemory::kHeaderSize);
    }
};

// The frames exactly as the copier's protocol spells them out, to anchor the helpers above.
TEST(FrameDecoder, TakesTheProtocolsOwnBytes) {
    EXPECT_EQ(BankSelect(0x0102), (Bytes{0xD5, 0xAA, 0x96, 0x05, 0x02, 0x01, 0x00, 0x00, 0x87}));
    Copier copier;
    Bytes block = Pattern(8192, 1);
    copier.Feed({0xD5, 0xAA, 0x96, 0x05, 0x02, 0x01, 0x00, 0x00, 0x87});  // bank 0x0102
    copier.Feed({0xD5, 0xAA, 0x96, 0x00, 0x00, 0x80, 0x00, 0x20, 0x21});  // 8192 bytes to 0x8000
    copier.Feed(block);
    uint8_t check = 0x81;
    for (uint8_t byte : block) {
        check ^= byte;
    }
    copier.Feed({check});
    EXPECT_EQ(copier.memory.BankCount(), 0x0103u);
    EXPECT_EQ(copier.Bank(0x0102), block);
    EXPECT_EQ(copier.memory.Bank(0), nullptr);
}

TEST(FrameDecoder, KeepsBanksHeaderAndTheLastHeaderWins) {
    Copier copier;
    const Bytes header1 = Pattern(512, 10), header2 = Pattern(512, 11);
    const Bytes block0 = Pattern(8192, 20), block2 = Pattern(8192, 22);
    copier.Feed(
        Concat({MemoryWrite(0xC008, {0}), BankSelect(0), MemoryWrite(0x0400, header1),
                MemoryWrite(0xC010, {0}), BankSelect(0), MemoryWrite(0x8000, block0),
                MemoryWrite(0xC010, {0}), BankSelect(2), MemoryWrite(0x8000, block2), BankSelect(0),
                MemoryWrite(0x0400, header2), Frame(6, 5, 3, 0, 0), Frame(6, 1, 0x30, 0, 0)}));
    EXPECT_EQ(copier.memory.BankCount(), 3u);
    EXPECT_EQ(copier.Bank(0), block0);
    EXPECT_EQ(copier.memory.Bank(1), nullptr);
    EXPECT_EQ(copier.Bank(2), block2);
    EXPECT_EQ(copier.Header(), header2);
}

// Each stream ends with a bank select of bank 3 and one byte 0x5A written to 0x8000, preceded by
// something that must not stop the decoder from finding them.
struct Disturbance {
    const char* name;
    Bytes before;
};

void PrintTo(const Disturbance& value, std::ostream* out) {
    *out << value.name;
}

class DecoderResynchronises : public testing::TestWithParam<Disturbance> {};

TEST_P(DecoderResynchronises, AfterTheDisturbance) {
    Copier copier;
    copier.Feed(Concat({GetParam().before, BankSelect(3), MemoryWrite(0x8000, {0x5A})}));
    ASSERT_EQ(copier.memory.BankCount(), 4u);
    EXPECT_EQ(copier.Bank(3)[0], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DecoderResynchronises,
    testing::Values(Disturbance{"noise", {0x00, 0xFF, 0x96, 0xAA, 0x13}},
                    Disturbance{"broken_syncs", {0xD5, 0xD5, 0xAA, 0xD5, 0xAA, 0xD5}},
                    // A sync whose frame has a wrong check byte: the frame's bytes hide the next
                    // sync, so the real bank select begins inside the false frame.
                    Disturbance{"false_frame", {0xD5, 0xAA, 0x96, 0x00}},
                    Disturbance{"bad_frame_check",
                                Bytes{0xD5, 0xAA, 0x96, 0x05, 0x07, 0x00, 0x00, 0x00, 0x00}},
                    Disturbance{"bad_data_check",
                                {0xD5, 0xAA, 0x96, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x77, 0x00}},
                    Disturbance{"empty_write", MemoryWrite(0x8000, {})},
                    Disturbance{"sub_command", Frame(6, 2, 0, 0, 0)},
                    // A sync cut short by the real one's D5, which begins it.
                    Disturbance{"sync_cut_short_by_the_next", {0xD5, 0xAA}}),
    [](const auto& test) { return test.param.name; });

TEST(FrameDecoder, DropsWritesWhoseChecksFail) {
    Copier copier;
    Bytes badFrame = MemoryWrite(0x8000, {1, 2, 3});
    badFrame[8] ^= 1;
    Bytes badData = MemoryWrite(0x8000, {4, 5, 6});
    badData.back() ^= 1;
    Bytes badBank = BankSelect(1);
    badBank[8] ^= 1;
    copier.Feed(Concat({badFrame, badData, badBank, MemoryWrite(0x8010, {7})}));
    ASSERT_EQ(copier.memory.BankCount(), 1u);  // only the last write landed, in bank 0
    const Bytes bank = copier.Bank(0);
    EXPECT_EQ(Bytes(bank.begin(), bank.begin() + 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(bank[0x10], 7);
}

// A write's data bytes may look like frames; they are data all the same.
TEST(FrameDecoder, TakesSyncBytesInsideDataAsData) {
    Copier copier;
    const Bytes data = BankSelect(9);
    copier.Feed(MemoryWrite(0x8000, data));
    ASSERT_EQ(copier.memory.BankCount(), 1u);
    const Bytes bank = copier.Bank(0);
    EXPECT_EQ(Bytes(bank.begin(), bank.begin() + 9), data);
}

TEST(FrameDecoder, StoresOnlyWithinTheHeaderAreaAndTheBankWindow) {
    Copier copier;
    const Bytes data = Pattern(8192 + 16, 3);
    copier.Feed(Concat({MemoryWrite(0x8000, data), MemoryWrite(0x03F0, Pattern(600, 4))}));
    EXPECT_EQ(copier.Bank(0), Bytes(data.begin(), data.begin() + 8192));
    const Bytes header = Pattern(600, 4);
    EXPECT_EQ(copier.Header(), Bytes(header.begin() + 16, header.begin() + 16 + 512));
}

TEST(FrameDecoder, KeepsNoBankAboveItsLimit) {
    Copier copier;
    copier.Feed(Concat({BankSelect(CopierMemory::kBankLimit), MemoryWrite(0x8000, {1}),
                        BankSelect(0xFFFF), MemoryWrite(0x8000, {2})}));
    EXPECT_EQ(copier.memory.BankCount(), 0u);
    copier.Feed(Concat({BankSelect(CopierMemory::kBankLimit - 1), MemoryWrite(0x8000, {3})}));
    EXPECT_EQ(copier.memory.BankCount(), CopierMemory::kBankLimit);
}

// Arbitrary bytes, with a bias to the protocol's own, never grow the memory past its limit.
TEST(FrameDecoder, StaysWithinItsMemoryOnArbitraryBytes) {
    Copier copier;
    std::mt19937 random(4);
    const uint8_t likely[] = {0xD5, 0xAA, 0x96, 0x00, 0x05, 0x80, 0x04};
    for (int i = 0; i < 4'000'000; ++i) {
        const uint32_t r = random();
        copier.decoder.Feed(r % 3 == 0 ? likely[(r >> 8) % 7] : static_cast<uint8_t>(r >> 16));
    }
    EXPECT_LE(copier.memory.BankCount(), CopierMemory::kBankLimit);
}

}  // namespace
}  // namespace portdriver
