// The three readers over patches written byte by byte: what each makes of the source
// "ABCDEFGH", or why it refuses, with the target left as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "patchbytes.h"
#include "patches.h"

namespace {

using namespace patchtest;

// Applies small IPS, BPS and UPS patches to one eight-byte source and checks either the target
// that comes out or the refusal. The helpers below lay the patches out, Cases() pairs them with
// what is expected, and one parameterised test sends each through ApplyPatch and, where it
// succeeds, through ReadPatchFacts. Whether a case holds an expected target decides which half of
// that test runs. A further test reads the facts alone: sizes and checksums from BPS and UPS, the
// truncation length from IPS.
const Bytes kSource = Text("ABCDEFGH");

struct ReaderCase {
    std::string name;
    Bytes patch;
    // What the patch makes of kSource, or the refusal's kind and a part of its text.
    std::optional<Bytes> made;
    // Compared only when made is empty. The table fills the fields by position, so a case that
    // succeeds still has to give this one and the next to reach records.
    PatchRefusal::Kind kind = PatchRefusal::Kind::kDamaged;
    std::string refusalPart = {};
    // The facts the patch names of itself: its records, actions or hunks, and its metadata.
    std::size_t records = 0;
    std::string metadata = {};
};

void PrintTo(const ReaderCase& test, std::ostream* out) {
    *out << test.name;
}

// Whatever stands in afterEnd lands behind "EOF", where the truncation cases put their three-byte
// length.
Bytes Ips(std::initializer_list<Bytes> records, const Bytes& afterEnd = {}) {
    return Cat({Text("PATCH"), Cat(records), Text("EOF"), afterEnd});
}
// An offset of three bytes, a size of two, then the data: Record(2, "xy") is 00 00 02 00 02 78 79.
Bytes Record(std::uint32_t offset, std::string_view bytes) {
    return Cat({BigEndian(offset, 3), BigEndian(static_cast<std::uint32_t>(bytes.size()), 2),
                Text(bytes)});
}
// A size of zero marks a run: a two-byte count and the one byte to repeat follow in place of data.
// RleRecord(1, 3, 'z') overwrites bytes 1 to 3.
Bytes RleRecord(std::uint32_t offset, std::uint16_t count, char byte) {
    return Cat({BigEndian(offset, 3),
                BigEndian(0, 2),
                BigEndian(count, 2),
                {static_cast<unsigned char>(byte)}});
}
Bytes Made(std::string_view text) {
    return Text(text);
}
// The zeros are the gap between the source's end and a write past it: with 2 zeros and "pq" the
// target is 12 bytes long, and "pq" starts at offset 10.
Bytes Made(std::string_view text, std::size_t zeros, std::string_view after) {
    return Cat({Text(text), Bytes(zeros, 0), Text(after)});
}

// The length has to be below the patch's own, since resize would otherwise pad with zeros instead
// of cutting.
Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// "ABxDEFGy": two hunks, the second's closing zero just past the target's end.
Bytes UpsHunks() {
    // The first hunk skips 2 bytes, changes offset 2, and its zero takes up offset 3. The second
    // therefore counts from 4: skipping 3 brings it to offset 7, the 'H', and its zero falls on
    // offset 8.
    return Cat({Number(2), {'C' ^ 'x', 0}, Number(3), {'H' ^ 'y', 0}});
}

// One byte over the limit, so the cases that use it test the smallest target size that is refused.
constexpr std::uint64_t kPastTheBound = kLargestPatchTarget + 1;
constexpr auto kDamaged = PatchRefusal::Kind::kDamaged;
constexpr auto kWrongSource = PatchRefusal::Kind::kWrongSource;
constexpr auto kTooLarge = PatchRefusal::Kind::kTooLarge;

std::vector<ReaderCase> Cases() {
    const Bytes copies = Text("EFGHABCD");
    const Bytes repeated = Text("ABABABAB");
    const Bytes changed = Text("ABCDxyGH");
    const Bytes xored = Text("ABxDEFGy");
    // The second number moves the source position relative to where the last copy ended: +4 reads
    // "EFGH" and leaves it at 8, then -8 takes it back to 0 for "ABCD".
    const Bytes bpsCopies = Bps(kSource, copies, "", Cat({SourceCopy(4, 4), SourceCopy(4, -8)}));
    // The cuts are counted from the layout: "PATCH" takes 5 bytes and a record's offset and size 5
    // more, so cutting at 12 leaves 2 of the 5 data bytes, and cutting at 11 ends right after a
    // one-byte record. In the BPS cases the first action is at byte 7, behind a four-byte magic
    // and three one-byte numbers. TargetCopy(6, 0) after two bytes "AB" reads bytes that it has
    // itself just made, which repeats the pair.
    return {
        {"IpsRecord", Ips({Record(2, "xy")}), Made("ABxyEFGH"), kDamaged, "", 1},
        {"IpsRle", Ips({RleRecord(1, 3, 'z')}), Made("AzzzEFGH"), kDamaged, "", 1},
        {"IpsWritesPastTheEnd", Ips({Record(10, "pq")}), Made("ABCDEFGH", 2, "pq"), kDamaged, "",
         1},
        {"IpsTruncationShorter", Ips({Record(0, "a"), Record(6, "zz")}, BigEndian(4, 3)),
         Made("aBCD"), kDamaged, "", 2},
        {"IpsTruncationLonger", Ips({}, BigEndian(10, 3)), Made("ABCDEFGH", 2, ""), kDamaged, "",
         0},
        // A record at the offset that spells "EOF" ends the records: what follows is no length.
        {"IpsEofValuedOffset", Ips({Record(0x454F46, "q")}), std::nullopt, kDamaged,
         "bytes after \"EOF\""},
        {"IpsCutInARecord", Cut(Ips({Record(1, "abcde")}), 12), std::nullopt, kDamaged,
         "is cut short: the record at byte 5 of the patch holds 5 bytes, the patch only 2 more"},
        {"IpsWithoutEof", Cut(Ips({Record(1, "a")}), 11), std::nullopt, kDamaged,
         "without \"EOF\""},
        {"BpsSourceAndTargetRead",
         Bps(kSource, changed, "", Cat({SourceRead(4), TargetRead("xy"), SourceRead(2)})), changed,
         kDamaged, "", 3},
        {"BpsSourceCopyBothWays", bpsCopies, copies, kDamaged, "", 2},
        {"BpsTargetCopyOverItself",
         Bps(kSource, repeated, "", Cat({SourceRead(2), TargetCopy(6, 0)})), repeated, kDamaged, "",
         2},
        {"BpsMetadata",
         Bps(kSource, changed, "<patch>a translation</patch>",
             Cat({SourceRead(4), TargetRead("xy"), SourceRead(2)})),
         changed, kDamaged, "", 3, "<patch>a translation</patch>"},
        {"BpsSourceCrcWrong", Bps(kSource, copies, "", Cat({SourceCopy(8, 0)}), Spoil::kSourceCrc),
         std::nullopt, kWrongSource, "is for an image with CRC32 "},
        {"BpsTargetCrcWrong", Bps(kSource, kSource, "", SourceRead(8), Spoil::kTargetCrc),
         std::nullopt, kDamaged, "made an image with CRC32 "},
        {"BpsPatchCrcWrong", Bps(kSource, kSource, "", SourceRead(8), Spoil::kPatchCrc),
         std::nullopt, kDamaged, "is damaged: its CRC32 is "},
        {"BpsCutShort", Cut(bpsCopies, 10), std::nullopt, kDamaged, "is cut short"},
        {"BpsTargetPastTheBound",
         Bps(kSource, kSource, "", SourceRead(8), Spoil::kNone, kPastTheBound), std::nullopt,
         kTooLarge, "more than the 64 MiB"},
        {"BpsSourceCopyOutsideTheSource", Bps(kSource, kSource, "", SourceCopy(4, 6)), std::nullopt,
         kDamaged, "the source copy at byte 7 reads outside the source"},
        {"BpsTargetCopyOfNothingMade", Bps(kSource, kSource, "", TargetCopy(8, 0)), std::nullopt,
         kDamaged, "the target copy at byte 7 reads outside the target"},
        {"BpsActionsShortOfTheTarget", Bps(kSource, kSource, "", SourceRead(4), Spoil::kNone),
         std::nullopt, kDamaged, "its actions make 4 bytes of the 8"},
        {"UpsXorHunks", Ups(kSource, xored, UpsHunks()), xored, kDamaged, "", 2},
        {"UpsTargetLonger", Ups(kSource, Text("ABCDEFGHij"), Cat({Number(8), Text("ij"), {0}})),
         Made("ABCDEFGHij"), kDamaged, "", 1},
        {"UpsTargetShorter", Ups(kSource, Text("ABCD"), {}), Made("ABCD"), kDamaged, "", 0},
        {"UpsSourceCrcWrong", Ups(kSource, xored, UpsHunks(), Spoil::kSourceCrc), std::nullopt,
         kWrongSource, "is for an image with CRC32 "},
        {"UpsTargetCrcWrong", Ups(kSource, xored, UpsHunks(), Spoil::kTargetCrc), std::nullopt,
         kDamaged, "made an image with CRC32 "},
        {"UpsPatchCrcWrong", Ups(kSource, xored, UpsHunks(), Spoil::kPatchCrc), std::nullopt,
         kDamaged, "is damaged: its CRC32 is "},
        {"UpsHunkPastTheEnd", Ups(kSource, kSource, Cat({Number(9), {1, 0}})), std::nullopt,
         kDamaged, "starts past the target's end"},
        {"UpsCutShort", Cut(Ups(kSource, xored, UpsHunks()), 8), std::nullopt, kDamaged,
         "is cut short"},
        {"UpsTargetPastTheBound", Ups(kSource, kSource, {}, Spoil::kNone, kPastTheBound),
         std::nullopt, kTooLarge, "more than the 64 MiB"},
        {"NoMagic", Text("PATCX"), std::nullopt, kDamaged, "is no patch"},
    };
}

class Readers : public testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, MakeTheTargetOrRefuseLeavingItUntouched) {
    const ReaderCase& test = GetParam();
    const Bytes untouched = Text("untouched");
    // Starts with content that no case makes, so that a refusal which had already written to the
    // target would show.
    Bytes target = untouched;
    PatchRefusal refusal;
    const bool applied = ApplyPatch(test.patch, kSource, target, refusal);
    if (test.made) {
        ASSERT_TRUE(applied) << refusal.text;
        EXPECT_EQ(target, *test.made);
        PatchFacts facts;
        ASSERT_TRUE(ReadPatchFacts(test.patch, facts, refusal)) << refusal.text;
        EXPECT_EQ(facts.records, test.records);
        EXPECT_EQ(facts.metadata, test.metadata);
    } else {
        ASSERT_FALSE(applied);
        EXPECT_EQ(target, untouched);
        EXPECT_EQ(refusal.kind, test.kind);
        // A part of the text is enough, because some messages go on with checksums that the table
        // does not spell out.
        EXPECT_NE(refusal.text.find(test.refusalPart), std::string::npos) << refusal.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Patches, Readers, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ReaderCase>& each) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters, digits and underscores.
                             return each.param.name;
                         });

TEST(PatchFacts, NameTheSizesAndCrcsOfBpsAndUps) {
    const Bytes target = Text("ABCDxyGH");
    for (const Bytes& patch :
         {Bps(kSource, target, "", Cat({SourceRead(4), TargetRead("xy"), SourceRead(2)})),
          Ups(kSource, target, Cat({Number(4), {'E' ^ 'x', 'F' ^ 'y', 0}}))}) {
        PatchFacts facts;
        PatchRefusal refusal;
        ASSERT_TRUE(ReadPatchFacts(patch, facts, refusal)) << refusal.text;
        EXPECT_EQ(facts.sourceSize, 8U);
        EXPECT_EQ(facts.targetSize, 8U);
        EXPECT_EQ(facts.sourceCrc, Crc(kSource));
        EXPECT_EQ(facts.targetCrc, Crc(target));
        // The patch's own checksum is its last four bytes and covers all that stands before them.
        EXPECT_EQ(facts.patchCrc, Crc(ByteView(patch).first(patch.size() - 4)));
    }
    PatchFacts facts;
    PatchRefusal refusal;
    // No records and a length of 4 after "EOF": the truncation has to be reported even when the
    // patch changes no byte.
    ASSERT_TRUE(ReadPatchFacts(Ips({}, BigEndian(4, 3)), facts, refusal));
    EXPECT_EQ(facts.format, PatchFormat::kIps);
    EXPECT_EQ(facts.truncation, std::optional<std::uint64_t>(4));
}

}  // namespace
