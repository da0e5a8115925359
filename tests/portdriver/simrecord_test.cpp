// The simulated copier's recording buffers across their chunks and at their limit.
#include "simrecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace portdriver {
namespace {

// Fills buffers with uint16_t values and compares what they hold with a plain vector.
// ForEachPiece() hands the contents over as contiguous runs; joining them in the order of the
// calls lets a test check values and order without knowing where a chunk ends. Truncated() is read
// beside the contents, to tell a full buffer from one that lost values.
std::vector<uint16_t> Held(const AppendBuffer<uint16_t>& buffer) {
    std::vector<uint16_t> values;
    buffer.ForEachPiece([&](const uint16_t* piece, size_t count) {
        values.insert(values.end(), piece, piece + count);
    });
    return values;
}

TEST(AppendBuffer, KeepsValuesInOrderAcrossChunks) {
    // Two full chunks and three values of a third cross two chunk borders, yet stay below the
    // limit of three chunks.
    constexpr size_t kCount = 2 * AppendBuffer<uint16_t>::kChunkSize + 3;
    AppendBuffer<uint16_t> buffer(3 * AppendBuffer<uint16_t>::kChunkSize);
    std::vector<uint16_t> expected;
    for (size_t i = 0; i < kCount; ++i) {
        buffer.Append(static_cast<uint16_t>(i * 7));
        expected.push_back(static_cast<uint16_t>(i * 7));
    }
    EXPECT_EQ(Held(buffer), expected);
    EXPECT_FALSE(buffer.Truncated());
}

TEST(AppendBuffer, StopsAtItsLimitAndSaysSo) {
    constexpr size_t kLimit = AppendBuffer<uint16_t>::kChunkSize;
    AppendBuffer<uint16_t> buffer(kLimit);
    for (size_t i = 0; i < kLimit; ++i) {
        buffer.Append(1);
    }
    EXPECT_FALSE(buffer.Truncated());
    // Filling up to the limit is no truncation; this one value more is, and it must not reach the
    // contents.
    buffer.Append(2);
    EXPECT_TRUE(buffer.Truncated());
    EXPECT_EQ(Held(buffer), std::vector<uint16_t>(kLimit, 1));
}

TEST(AppendBuffer, HoldsNothingAtFirst) {
    AppendBuffer<uint16_t> buffer(10);
    EXPECT_TRUE(Held(buffer).empty());
    EXPECT_FALSE(buffer.Truncated());
}

}  // namespace
}  // namespace portdriver
