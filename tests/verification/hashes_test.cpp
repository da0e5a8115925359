// The hashes of info --hash against the values Python's hashlib and zlib give for the same bytes
// (fixtures/hashes.txt, written by fixtures/make_fixtures.py), read from a file in the reader's
// large reads and fed in runs of any size, with and without a copier header.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hash_cases.h"
#include "imagehashes.h"
#include "imageverification.h"
#include "regularfile.h"
#include "synthetic_image.h"
#include "temp_dir.h"
#include "wholefilereader.h"

namespace {

using pythonhashes::HashCase;
using pythonhashes::LoadCases;

// The order crc32, md5, sha1, sha256 is that of the columns LoadCases reads into dataHex and
// fileHex. ExpectHashes compares the arrays position by position, so a change of order here must
// be made there too.
std::array<std::string, 4> HexOf(const Digests& digests) {
    return {HexCrc32(digests.crc32), Hex(digests.md5), Hex(digests.sha1), Hex(digests.sha256)};
}

// A header length of 0 marks an image without a copier header, which must come back with no second
// set of digests.
void ExpectHashes(const HashCase& hashCase, const ImageHashes& hashes) {
    EXPECT_EQ(HexOf(hashes.data), hashCase.dataHex);
    EXPECT_EQ(hashes.data.bytes, hashCase.data);
    if (hashCase.header == 0) {
        EXPECT_FALSE(hashes.file.has_value());
        return;
    }
    // Guards the dereferences below. An ASSERT returns from this function alone, so the calling
    // test carries on after it.
    ASSERT_TRUE(hashes.file.has_value());
    EXPECT_EQ(HexOf(*hashes.file), hashCase.fileHex);
    // The two counts differ by the header: 512 bytes of header before 1000 of data give 1000 for
    // the data and 1512 for the file.
    EXPECT_EQ(hashes.file->bytes, hashCase.header + hashCase.data);
}

// The stream is a temporary, flushed and closed at the end of its statement, so the file is
// complete before its path is returned. The name is fixed: a second call with the same directory
// overwrites the first file.
std::string WriteFile(const testsupport::TempDir& directory, const std::string& bytes) {
    const std::string path = directory.File("image.bin");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The status and the failure reason are dropped here; callers learn of a failed open from
// IsOpen().
FileDescriptor OpenForReading(const std::string& path) {
    struct stat status;
    RegularFileFailure failure;
    return OpenRegularFile(path.c_str(), status, failure);
}

class Hashes : public testing::TestWithParam<HashCase> {
protected:
    std::string Bytes() const {
        return synthetic::Image(GetParam().header, GetParam().data, GetParam().seed);
    }
};

TEST_P(Hashes, OfAFileReadThroughAreThoseOfPython) {
    testsupport::TempDir directory;
    const std::string bytes = Bytes();
    const FileDescriptor file = OpenForReading(WriteFile(directory, bytes));
    ASSERT_TRUE(file.IsOpen());

    ImageHasher hasher;
    WholeFileReader reader;
    std::string error;
    ASSERT_TRUE(hasher.Begin(GetParam().header, error)) << error;
    // The reader hands each run to the hasher through FileScan's Add, which returns nothing, so a
    // complaint about the runs can only surface in Finish.
    ASSERT_TRUE(reader.ReadThrough(file.Get(), bytes.size(), {&hasher}, error)) << error;
    ImageHashes hashes;
    ASSERT_TRUE(hasher.Finish(hashes, error)) << error;
    ExpectHashes(GetParam(), hashes);
}

// What a DAT is matched by, and nothing more: the MD5 and SHA-256 are not computed.
TEST_P(Hashes, ForTheDatsAreTheSha1AndCrc32Alone) {
    const std::string bytes = Bytes();
    ImageHasher hasher(HashSelection::kDatKeys);
    std::string error;
    ASSERT_TRUE(hasher.Begin(GetParam().header, error)) << error;
    hasher.Add(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ImageHashes hashes;
    ASSERT_TRUE(hasher.Finish(hashes, error)) << error;
    // Entries 1 and 3 of the hex array, the MD5 and SHA-256, are passed over: those digests must
    // still equal a value-initialized one.
    const auto expect = [](const Digests& digests, const std::array<std::string, 4>& hex) {
        EXPECT_EQ(HexCrc32(digests.crc32), hex[0]);
        EXPECT_EQ(Hex(digests.sha1), hex[2]);
        EXPECT_EQ(digests.md5, Md5{});
        EXPECT_EQ(digests.sha256, Sha256{});
    };
    expect(hashes.data, GetParam().dataHex);
    ASSERT_EQ(hashes.file.has_value(), GetParam().header > 0);
    if (hashes.file) {
        expect(*hashes.file, GetParam().fileHex);
    }
}

// Runs that end inside the copier header, on its last byte and past it, as any reader may cut
// them.
TEST_P(Hashes, FedInRunsOfAnySizeAreTheSame) {
    const std::string bytes = Bytes();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The running ends are 1, 8, 512, 525, 4621 and 70158, then the sizes start over. The third
    // run thus ends exactly where a 512-byte header does, and the fourth starts with the first
    // byte of data.
    constexpr std::array<std::size_t, 6> kRuns = {1, 7, 504, 13, 4096, 65537};

    ImageHasher hasher;
    std::string error;
    ASSERT_TRUE(hasher.Begin(GetParam().header, error)) << error;
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < bytes.size(); ++i) {
        // The last run is cut to what is left. No size is zero, so each turn moves the offset on
        // and the loop ends.
        const std::size_t run = std::min(kRuns[i % kRuns.size()], bytes.size() - offset);
        // Offsets count from the start of the file, header included; the hasher knows from Begin
        // where the data starts.
        hasher.Add(offset, data + offset, run);
        offset += run;
    }
    ImageHashes hashes;
    ASSERT_TRUE(hasher.Finish(hashes, error)) << error;
    ExpectHashes(GetParam(), hashes);
}

INSTANTIATE_TEST_SUITE_P(Python, Hashes, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<HashCase>& test) {
                             std::string name = test.param.name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names: headered-2m becomes headered_2m. Two cases whose names
                             // differ only in that character would collide.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// LoadCases reports no error: with a file that did not open, its loop ends at once and the list is
// empty.
TEST(HashesFixture, IsFound) {
    // A fixture that failed to load would leave the table above with nothing to check.
    EXPECT_FALSE(LoadCases().empty()) << DRAVLET_FIXTURES "/hashes.txt";
}

// One hasher through images of every kind in turn: nothing of one image is left in the next.
TEST(ImageHasher, KeptForManyImagesStartsEachAfresh) {
    ImageHasher hasher;
    // The second pass lets the first case follow the last one, an order a single pass never
    // reaches.
    for (int pass = 0; pass < 2; ++pass) {
        for (const HashCase& hashCase : LoadCases()) {
            SCOPED_TRACE(hashCase.name);
            const std::string bytes =
                synthetic::Image(hashCase.header, hashCase.data, hashCase.seed);
            std::string error;
            ASSERT_TRUE(hasher.Begin(hashCase.header, error)) << error;
            hasher.Add(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            ImageHashes hashes;
            ASSERT_TRUE(hasher.Finish(hashes, error)) << error;
            ExpectHashes(hashCase, hashes);
        }
    }
}

TEST(ImageHasher, RefusesRunsThatDoNotFollowOneAnother) {
    const std::string bytes = synthetic::Pattern(4096, 9);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ImageHasher hasher;
    std::string error;
    ASSERT_TRUE(hasher.Begin(0, error)) << error;
    hasher.Add(0, data, 1000);
    // This run ends at 4096, the full length, so the gap is the only thing wrong.
    hasher.Add(2000, data + 2000, 2096);  // 1000 to 2000 never came
    ImageHashes hashes;
    EXPECT_FALSE(hasher.Finish(hashes, error));
    EXPECT_EQ(error, "the file's bytes were not hashed in order");
}

// One read of the file feeds the checksum and map scan and the hashes alike, and each comes out
// as it does alone.
TEST(ImageVerifier, FeedsTheHashesFromItsOwnRead) {
    // Kept in a named vector because the iterator found below points into it.
    const std::vector<HashCase> cases = LoadCases();
    const auto headered = std::find_if(cases.begin(), cases.end(),
                                       [](const HashCase& c) { return c.name == "headered-2m"; });
    ASSERT_NE(headered, cases.end());
    testsupport::TempDir directory;
    const std::string path =
        WriteFile(directory, synthetic::Image(headered->header, headered->data, headered->seed));
    ImageVerifier verifier;
    Verdict alone;
    std::string error;
    ASSERT_TRUE(verifier.Verify(path.c_str(), alone, error)) << error;

    // Opened here and not through OpenForReading, because VerifyOpen needs the size from the
    // status.
    struct stat status;
    RegularFileFailure failure;
    const FileDescriptor file = OpenRegularFile(path.c_str(), status, failure);
    ASSERT_TRUE(file.IsOpen());
    ImageHasher hasher;
    // The caller brackets the read: Begin before VerifyOpen, whose runs reach the hasher, and
    // Finish after it.
    ASSERT_TRUE(hasher.Begin(headered->header, error)) << error;
    Verdict together;
    ASSERT_TRUE(verifier.VerifyOpen(file.Get(), status.st_size, together, error, {&hasher}))
        << error;
    ImageHashes hashes;
    ASSERT_TRUE(hasher.Finish(hashes, error)) << error;

    ExpectHashes(*headered, hashes);
    EXPECT_EQ(together.computed, alone.computed);
    EXPECT_EQ(together.stored, alone.stored);
    EXPECT_EQ(together.map, alone.map);
}

// The kernel copies into a page-aligned buffer at a fraction of the cost of an unaligned one.
TEST(WholeFileReader, ReadsIntoAPageAlignedBuffer) {
    struct Where : FileScan {
        std::vector<std::uintptr_t> starts;
        void Add(std::uint64_t, const unsigned char* bytes, std::size_t) override {
            starts.push_back(reinterpret_cast<std::uintptr_t>(bytes));
        }
    } where;
    testsupport::TempDir directory;
    // One and a half reads' worth, so that Add is called twice, for a full read and a half one,
    // and the start of each is checked.
    const std::string bytes(3 * WholeFileReader::kReadSize / 2, 'x');
    const FileDescriptor file = OpenForReading(WriteFile(directory, bytes));
    WholeFileReader reader;
    std::string error;
    ASSERT_TRUE(reader.ReadThrough(file.Get(), bytes.size(), {&where}, error)) << error;
    ASSERT_EQ(where.starts.size(), 2u);
    for (const std::uintptr_t start : where.starts) {
        // The page size is asked of the system, since it differs between machines.
        EXPECT_EQ(start % static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), 0u);
    }
}

TEST(WholeFileReader, SaysSoWhenTheFileEndsEarly) {
    testsupport::TempDir directory;
    const FileDescriptor file = OpenForReading(WriteFile(directory, std::string(3000, 'x')));
    ASSERT_TRUE(file.IsOpen());
    ImageHasher hasher;
    std::string error;
    ASSERT_TRUE(hasher.Begin(0, error)) << error;
    // Asking for 4000 bytes of a 3000-byte file stands for one cut short after its size was taken.
    EXPECT_FALSE(WholeFileReader().ReadThrough(file.Get(), 4000, {&hasher}, error));
    EXPECT_EQ(error, "the file got shorter while it was read");
}

}  // namespace
