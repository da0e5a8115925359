// Made patches applied back: each gives the modified data byte for byte, over pairs that differ
// as translations, hacks and expansions do, and one around the offset that spells "EOF".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patches.h"
#include "pattern.h"

namespace {

struct Pair {
    std::string name;
    Bytes original;
    Bytes modified;
};

void PrintTo(const Pair& pair, std::ostream* out) {
    *out << pair.name;
}

Bytes Noise(std::size_t length, std::uint32_t seed) {
    const auto bytes = testsupport::Pattern(length, seed);
    return Bytes(bytes.begin(), bytes.end());
}

constexpr std::size_t kEndOffset = 0x454F46;

std::vector<Pair> Pairs() {
    const Bytes original = Noise(512 * 1024, 1);
    Bytes scattered = original;
    for (std::size_t at = 7; at < scattered.size(); at += 4099) {
        scattered[at] ^= 0xA5;
        scattered[at + 1] = 0;
    }
    Bytes moved = original;
    // A block moved 64 KiB up, and its old place refilled with a run of one byte.
    std::copy_n(original.begin() + 0x10000, 0x8000, moved.begin() + 0x30000);
    std::fill_n(moved.begin() + 0x10000, 0x8000, 0xFF);
    Bytes expanded = original;
    expanded.resize(original.size() * 2, 0xFF);
    std::copy_n(original.begin(), 0x4000, expanded.begin() + original.size() + 0x100);
    const Bytes shrunk(original.begin(), original.begin() + 300 * 1024);
    // Records that would start at the offset that spells "EOF": a changed byte, a run that a
    // record of its own would carry, and one that ends right before it.
    const Bytes large = Noise(kEndOffset + 0x20000, 4);
    Bytes aroundEnd = large;
    aroundEnd[kEndOffset] ^= 1;
    Bytes runAtEnd = large;
    std::fill_n(runAtEnd.begin() + kEndOffset, 40, 0x77);
    Bytes longAtEnd = large;
    for (std::size_t at = kEndOffset - 0xFFFF; at < kEndOffset + 0x100; ++at) {
        longAtEnd[at] ^= 0xFF;
    }
    return {{"Identical", original, original},
            {"ScatteredChanges", original, scattered},
            {"BlockMoved", original, moved},
            {"Expanded", original, expanded},
            {"Shrunk", original, shrunk},
            {"FromNothing", {}, Noise(5000, 3)},
            {"ByteAtTheEofOffset", large, aroundEnd},
            {"RunAtTheEofOffset", large, runAtEnd},
            {"LongRecordAcrossTheEofOffset", large, longAtEnd}};
}

class MadePatches : public testing::TestWithParam<Pair> {};

TEST_P(MadePatches, GiveTheModifiedDataByteForByte) {
    const Pair& pair = GetParam();
    Bytes ips;
    std::string why;
    ASSERT_TRUE(MakeIps(pair.original, pair.modified, ips, why)) << why;
    const Bytes bps = MakeBps(pair.original, pair.modified, "made by a test");
    for (const Bytes& patch : {ips, bps}) {
        Bytes made;
        PatchRefusal refusal;
        ASSERT_TRUE(ApplyPatch(patch, pair.original, made, refusal))
            << PatchFormatName(*PatchFormatOf(patch)) << ": " << refusal.text;
        EXPECT_TRUE(made == pair.modified) << PatchFormatName(*PatchFormatOf(patch));
    }
    PatchFacts facts;
    PatchRefusal refusal;
    ASSERT_TRUE(ReadPatchFacts(bps, facts, refusal));
    EXPECT_EQ(facts.metadata, "made by a test");
}

INSTANTIATE_TEST_SUITE_P(Pairs, MadePatches, testing::ValuesIn(Pairs()),
                         [](const testing::TestParamInfo<Pair>& each) { return each.param.name; });

TEST(MakeBps, FindsAMovedBlockAndRunsInsteadOfCarryingThem) {
    const Bytes original = Noise(512 * 1024, 1);
    Bytes moved = original;
    std::copy_n(original.begin() + 0x10000, 0x8000, moved.begin() + 0x30000);
    std::fill_n(moved.begin() + 0x10000, 0x8000, 0xFF);
    EXPECT_LT(MakeBps(original, moved).size(), 100U);
}

TEST(MakeIps, CarriesRunsAsRleAndRefusesDataPast16MiB) {
    const Bytes original = Noise(64 * 1024, 1);
    Bytes filled = original;
    std::fill(filled.begin() + 0x1000, filled.end(), 0);
    Bytes patch;
    std::string why;
    ASSERT_TRUE(MakeIps(original, filled, patch, why)) << why;
    EXPECT_LT(patch.size(), 100U);

    const Bytes large((std::size_t{16} << 20) + 1, 0);
    EXPECT_FALSE(MakeIps(large, large, patch, why));
    EXPECT_NE(why.find("16 MiB"), std::string::npos) << why;
}

}  // namespace
