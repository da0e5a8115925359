// Images inside archives as libarchive's writer makes them: every regular member listed and read
// into a memory file that reads like the image itself; damaged, encrypted and over-large members
// refused with a message that names them; a part chain followed within one archive; and the
// archive left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "archivereader.h"
#include "copierheader.h"
#include "file_bytes.h"
#include "partchain.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

using archivetest::Form;
using archivetest::Member;
using testsupport::ReadFrom;
using testsupport::ReadText;

// Truncating matters when the new bytes are fewer than the old, as after a cut: no tail of the
// former archive may stay behind them. The stream is a temporary, so it is flushed and closed by
// the end of the statement, before the caller reads the archive again.
void Replace(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Keeps only the archive's path. List and Read each open and close a descriptor of their own, so
// no read position passes from one call to the next, and a test may rewrite the file between
// calls.
class Archive {
public:
    Archive(const testsupport::TempDir& directory, const std::string& name)
        : fPath(directory.File(name)) {}

    const std::string& Path() const { return fPath; }

    void Write(Form form, const std::vector<Member>& members, const std::string& passphrase = {}) {
        archivetest::WriteArchive(fPath, form, members, passphrase);
    }

    // Gives back whatever ListArchive put into members, whether or not it failed, so a caller has
    // to look at failure as well as at the list.
    std::vector<ArchiveMember> List(ArchiveFailure& failure) const {
        const int fd = open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<ArchiveMember> members;
        ListArchive(fd, fPath, members, failure);
        close(fd);
        return members;
    }

    // The member's bytes as read from its memory file; empty, with failure, when it was refused.
    std::string Read(const std::string& member, ArchiveFailure& failure) const {
        const int fd = open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
        // The archive's descriptor is closed before the copy is read, so the copy has to hold the
        // member's bytes itself and not fetch them from the archive later.
        const FileDescriptor copy = OpenArchiveMember(fd, fPath, member, failure);
        close(fd);
        // A member of no bytes would give an empty string too, which is why the tests of refusals
        // check failure.kind besides the "" they expect.
        return copy.IsOpen() ? ReadFrom(copy.Get()) : std::string();
    }

private:
    std::string fPath;
};

// Keeps the order of the list and does not sort it, so that comparing the result also checks the
// order in which members were listed.
std::vector<std::string> NamesOf(const std::vector<ArchiveMember>& members) {
    std::vector<std::string> names;
    for (const ArchiveMember& member : members) {
        names.push_back(member.name);
    }
    return names;
}

// The three differ in length and in seed, so a member read in place of another, or only in part,
// fails the comparison.
const std::string kImageA = synthetic::Pattern(262144, 1);
const std::string kImageB = synthetic::Image(512, 131072, 2);
const std::string kImageC = synthetic::Pattern(65536, 3);

struct FormCase {
    const char* name;
    Form form;
    const char* extension;
};

class EveryForm : public testing::TestWithParam<FormCase> {
protected:
    testsupport::TempDir fDirectory;
    // Has to stay declared after fDirectory: members are initialised in the order of their
    // declaration, and this one asks fDirectory for its path.
    Archive fArchive{fDirectory, std::string("set") + GetParam().extension};
};

TEST_P(EveryForm, OneImageReadsAsTheImage) {
    fArchive.Write(GetParam().form, {{"Game (USA).sfc", kImageA}});
    ArchiveFailure failure;
    const std::vector<ArchiveMember> members = fArchive.List(failure);
    ASSERT_EQ(failure.kind, ArchiveFailure::Kind::kNone) << failure.message;
    ASSERT_EQ(NamesOf(members), std::vector<std::string>{"Game (USA).sfc"});
    EXPECT_EQ(members[0].size, kImageA.size());

    // Opened here and not through Read, because the checks below need the descriptor of the copy
    // itself and not just its bytes.
    const int fd = open(fArchive.Path().c_str(), O_RDONLY | O_CLOEXEC);
    const FileDescriptor copy = OpenArchiveMember(fd, fArchive.Path(), "Game (USA).sfc", failure);
    close(fd);
    ASSERT_TRUE(copy.IsOpen()) << failure.message;
    // A regular file of the image's length, at its start, as an opened image would be.
    struct stat status;
    ASSERT_EQ(fstat(copy.Get(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(static_cast<std::size_t>(status.st_size), kImageA.size());
    EXPECT_EQ(ReadFrom(copy.Get()), kImageA);
    // Sealed: nothing that reads it can change it.
    EXPECT_EQ(pwrite(copy.Get(), "x", 1, 0), -1);
    // The error tells a seal from a descriptor that is merely read-only: pwrite on the latter
    // fails with EBADF, while a write seal gives EPERM. errno has to be looked at right after the
    // pwrite, before another call can change it.
    EXPECT_EQ(errno, EPERM);
}

TEST_P(EveryForm, SeveralImagesInFoldersAreEachTakenInTheArchivesOrder) {
    // The members with an empty body and true are the folders, which must not be listed. The order
    // is chosen to differ from a sorted one, where sub/c.sfc would come before sub/deeper/a.smc,
    // so a reader that sorted its list would fail.
    fArchive.Write(GetParam().form, {{"b.sfc", kImageB},
                                     {"sub/", "", true},
                                     {"sub/deeper/", "", true},
                                     {"sub/deeper/a.smc", kImageA},
                                     {"sub/c.sfc", kImageC}});
    ArchiveFailure failure;
    const std::vector<ArchiveMember> members = fArchive.List(failure);
    ASSERT_EQ(failure.kind, ArchiveFailure::Kind::kNone) << failure.message;
    EXPECT_EQ(NamesOf(members),
              (std::vector<std::string>{"b.sfc", "sub/deeper/a.smc", "sub/c.sfc"}));
    // The reads follow another order than the archive's, and the first member comes last: each has
    // to be found from the start of the archive, whatever was read before.
    EXPECT_EQ(fArchive.Read("sub/deeper/a.smc", failure), kImageA);
    EXPECT_EQ(fArchive.Read("sub/c.sfc", failure), kImageC);
    EXPECT_EQ(fArchive.Read("b.sfc", failure), kImageB);
}

TEST_P(EveryForm, OneReaderPassReadsEveryMember) {
    fArchive.Write(GetParam().form, {{"1.sfc", kImageA}, {"2.sfc", kImageB}, {"3.sfc", kImageC}});
    const int fd = open(fArchive.Path().c_str(), O_RDONLY | O_CLOEXEC);
    ArchiveReader reader;
    ArchiveFailure failure;
    ASSERT_TRUE(reader.Open(fd, fArchive.Path(), failure)) << failure.message;
    std::vector<std::string> read;
    ArchiveMember member;
    // NextMember returns false at the end of the archive and on a failure alike, so only the check
    // of failure.kind after the loop shows that all members were seen. ReadMember takes no name:
    // it reads the member NextMember has just moved to.
    while (reader.NextMember(member, failure)) {
        const FileDescriptor copy = reader.ReadMember(failure);
        ASSERT_TRUE(copy.IsOpen()) << failure.message;
        read.push_back(ReadFrom(copy.Get()));
    }
    close(fd);
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kNone) << failure.message;
    EXPECT_EQ(read, (std::vector<std::string>{kImageA, kImageB, kImageC}));
}

// Members passed over on the way to the one named: libarchive 3.6's 7-Zip reader loses its place
// when it skips one of a multiple of 64 KB.
TEST_P(EveryForm, AMemberAfterOnesPassedOverReadsWhole) {
    // Both members ahead of a.sfc are multiples of 64 KB, once and four times that (65536 and
    // 262144 bytes), and both must be skipped to reach it.
    fArchive.Write(GetParam().form, {{"first.sfc", synthetic::Pattern(65536, 4)},
                                     {"second.sfc", synthetic::Pattern(262144, 5)},
                                     {"a.sfc", kImageA}});
    ArchiveFailure failure;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 256 KB; the
    // failure's message is shown instead.
    EXPECT_TRUE(fArchive.Read("a.sfc", failure) == kImageA) << failure.message;
}

TEST_P(EveryForm, AMemberOverTheBoundIsRefused) {
    // 65 MiB of one byte packs into little.
    fArchive.Write(GetParam().form, {{"big.sfc", std::string(65 << 20, '\x55')}});
    ArchiveFailure failure;
    EXPECT_EQ(fArchive.Read("big.sfc", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kTooLarge);
    EXPECT_EQ(failure.message,
              fArchive.Path() +
                  ":big.sfc is larger than any Super NES image (65 MiB, more than 64 MiB): it "
                  "was not read");
}

TEST_P(EveryForm, NoSuchMemberIsSaid) {
    fArchive.Write(GetParam().form, {{"a.sfc", kImageA}});
    ArchiveFailure failure;
    EXPECT_EQ(fArchive.Read("b.sfc", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kNoSuchMember);
    EXPECT_EQ(failure.message, fArchive.Path() + " holds no member named b.sfc");
}

// Stored data with one byte changed: the archive still reads, but the member's data no longer
// matches the CRC stored with it.
TEST_P(EveryForm, AMemberWhoseCrcDoesNotMatchIsRefused) {
    // The members are stored unpacked so that the image's bytes stand in the archive as they are
    // and can be found there. In packed data a changed byte could make the unpacking itself fail,
    // and the CRC would not be what is tested.
    const Form stored =
        GetParam().form == Form::kSevenZip ? Form::kSevenZipStored : Form::kZipStored;
    fArchive.Write(stored, {{"a.sfc", kImageA}, {"c.sfc", kImageC}});
    std::string bytes = ReadText(fArchive.Path());
    // Byte 1000 lies well inside the 262144 bytes of a.sfc, so no header is touched. The XOR is
    // sure to change the byte, and the length stays the same, so every offset in the archive still
    // holds.
    bytes[archivetest::OffsetOf(fArchive.Path(), kImageA) + 1000] ^= 0x01;
    Replace(fArchive.Path(), bytes);

    ArchiveFailure failure;
    EXPECT_EQ(fArchive.Read("a.sfc", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kDamaged);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // reason in the parentheses is checked apart from it, by the words it must contain.
    EXPECT_EQ(failure.message.rfind(fArchive.Path() + ":a.sfc is damaged (", 0), 0u)
        << failure.message;
    EXPECT_NE(failure.message.find("bad CRC"), std::string::npos) << failure.message;
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         testing::Values(FormCase{"Zip", Form::kZip, ".zip"},
                                         FormCase{"Zip64", Form::kZip64, ".zip"},
                                         FormCase{"SevenZip", Form::kSevenZip, ".7z"}),
                         [](const testing::TestParamInfo<FormCase>& test) {
                             return std::string(test.param.name);
                         });

// A .gz holds one file, named as gunzip would name it.
TEST(GzipFile, HoldsOneMemberNamedAfterIt) {
    testsupport::TempDir directory;
    Archive archive(directory, "Game (USA).SFC.GZ");
    // The writer is given the name "ignored", so the test passes only if the member's name is made
    // from the archive's own file name, with .GZ taken off in capitals too.
    archive.Write(Form::kGzip, {{"ignored", kImageA}});
    ArchiveFailure failure;
    EXPECT_EQ(NamesOf(archive.List(failure)), std::vector<std::string>{"Game (USA).SFC"});
    EXPECT_EQ(archive.Read("Game (USA).SFC", failure), kImageA) << failure.message;
}

// gzip writes one stream per file it is given, and `cat a.gz b.gz` is a gzip file too: gunzip
// reads it to the end of the last.
TEST(GzipFile, OfTwoStreamsReadsToTheEndOfTheLast) {
    testsupport::TempDir directory;
    Archive first(directory, "first.gz");
    Archive second(directory, "second.gz");
    first.Write(Form::kGzip, {{"first", kImageA}});
    second.Write(Form::kGzip, {{"second", kImageC}});
    Archive both(directory, "both.sfc.gz");
    Replace(both.Path(), ReadText(first.Path()) + ReadText(second.Path()));
    ArchiveFailure failure;
    EXPECT_TRUE(both.Read("both.sfc", failure) == kImageA + kImageC) << failure.message;
}

// gzip records no size the reader can trust beforehand: the bound holds as the data comes.
TEST(GzipFile, OverTheBoundIsRefusedAsItIsRead) {
    testsupport::TempDir directory;
    Archive archive(directory, "big.gz");
    archive.Write(Form::kGzip, {{"big", std::string(65 << 20, '\x55')}});
    ArchiveFailure failure;
    EXPECT_EQ(archive.Read("big", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kTooLarge);
    // Only the start of the message is compared, unlike for zip and 7z, where the whole text with
    // the member's size is expected.
    EXPECT_EQ(failure.message.rfind(archive.Path() + ":big is larger than any Super NES image", 0),
              0u)
        << failure.message;
}

// What is done to a good archive of a file's kind.
enum class Harm { kOtherBytes, kCutShort, kByteChanged };

struct BrokenCase {
    const char* name;
    const char* fileName;
    Harm harm;
    ArchiveFailure::Kind kind;
    // Words the message holds.
    const char* says;
};

class BrokenArchive : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenArchive, IsRefusedWithItsName) {
    testsupport::TempDir directory;
    Archive archive(directory, GetParam().fileName);
    const std::string name = GetParam().fileName;
    // The form follows from the file name's ending, compared in lower case only, and anything else
    // counts as zip. A new case therefore needs a fileName that ends in the form it means.
    const Form form = name.ends_with(".7z")   ? Form::kSevenZip
                      : name.ends_with(".gz") ? Form::kGzip
                                              : Form::kZip;
    archive.Write(form, {{"a.sfc", kImageA}, {"c.sfc", kImageC}});
    std::string bytes = ReadText(archive.Path());
    switch (GetParam().harm) {
        case Harm::kOtherBytes:
            // As many bytes as the archive had, so that the length alone gives nothing away.
            bytes = synthetic::Pattern(bytes.size(), 7);
            break;
        case Harm::kCutShort:
            bytes.resize(bytes.size() / 2);
            break;
        case Harm::kByteChanged:
            // Flips one bit, so the byte is sure to differ while the length stays the same.
            bytes[bytes.size() / 2] ^= 0x10;
            break;
    }
    Replace(archive.Path(), bytes);

    ArchiveFailure failure;
    // The one member of set.gz is called after the file, so it is asked for as "set"; a zip or 7z
    // is asked for its first member.
    const std::string read = archive.Read(form == Form::kGzip ? "set" : "a.sfc", failure);
    EXPECT_EQ(read, "");
    EXPECT_EQ(failure.kind, GetParam().kind) << failure.message;
    EXPECT_EQ(failure.message.rfind(archive.Path(), 0), 0u) << failure.message;
    EXPECT_NE(failure.message.find(GetParam().says), std::string::npos) << failure.message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenArchive,
    testing::Values(
        BrokenCase{"ZipOfOtherBytes", "set.zip", Harm::kOtherBytes,
                   ArchiveFailure::Kind::kNotAnArchive, ": not a readable zip or 7z archive"},
        BrokenCase{"SevenZipOfOtherBytes", "set.7z", Harm::kOtherBytes,
                   ArchiveFailure::Kind::kNotAnArchive, ": not a readable zip or 7z archive"},
        BrokenCase{"GzipOfOtherBytes", "set.gz", Harm::kOtherBytes,
                   ArchiveFailure::Kind::kNotAnArchive, ": not a readable gzip file"},
        // A zip without its end still has its first member's header, but not all its data.
        BrokenCase{"ZipCutShort", "set.zip", Harm::kCutShort, ArchiveFailure::Kind::kDamaged,
                   ":a.sfc is damaged"},
        // A 7z keeps the list of its members at its end.
        BrokenCase{"SevenZipCutShort", "set.7z", Harm::kCutShort,
                   ArchiveFailure::Kind::kNotAnArchive, ": the archive is damaged or cut short"},
        BrokenCase{"GzipCutShort", "set.gz", Harm::kCutShort, ArchiveFailure::Kind::kDamaged,
                   ":set is damaged (it is cut short)"},
        // The changed byte still unpacks, into other data: only the CRC at the end tells.
        BrokenCase{"GzipWithAByteChanged", "set.gz", Harm::kByteChanged,
                   ArchiveFailure::Kind::kDamaged,
                   ":set is damaged (its data does not match the CRC stored with it)"}),
    [](const testing::TestParamInfo<BrokenCase>& test) { return std::string(test.param.name); });

TEST(EncryptedZip, IsRefusedAsEncrypted) {
    testsupport::TempDir directory;
    Archive archive(directory, "locked.zip");
    archive.Write(Form::kZip, {{"a.sfc", kImageA}}, "secret");
    ArchiveFailure failure;
    const std::vector<ArchiveMember> members = archive.List(failure);
    // The list of an encrypted zip can still be read without the password: the member is named and
    // marked, and only reading its data is refused. The assertion also guards the members[0]
    // below.
    ASSERT_EQ(members.size(), 1u) << failure.message;
    EXPECT_TRUE(members[0].encrypted);
    EXPECT_EQ(archive.Read("a.sfc", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kEncrypted);
    EXPECT_EQ(failure.message,
              archive.Path() + ":a.sfc is encrypted: only members without a password can be read");
}

// A copier file split into parts, each with its copier header: bit 6 of the mode byte says a
// further part follows.
std::string Part(std::uint32_t seed, bool morePartsFollow) {
    // Every field not set below stays zero. The one block announced in the header matches the
    // single kCopierBlockSize of data that follows it.
    std::string header(kCopierHeaderSize, '\0');
    header[0] = 1;  // one 8 KB block
    header[kModeField] = static_cast<char>(morePartsFollow ? kModeMoreParts : 0);
    return header + synthetic::Pattern(kCopierBlockSize, seed);
}

TEST(PartChain, IsFollowedWithinTheArchiveByTheNamingRule) {
    testsupport::TempDir directory;
    Archive archive(directory, "split.zip");
    // The parts are stored out of order, and the first member has the same file name as the second
    // part but lies in another folder. Were it taken by its file name alone, its clear bit would
    // end the chain at GAME.2, before GAME.3 is reached.
    const std::vector<Member> members = {{"other/GAME.2", Part(9, false)},
                                         {"games/GAME.3", Part(3, false)},
                                         {"games/GAME.1", Part(1, true)},
                                         {"games/GAME.2", Part(2, true)}};
    archive.Write(Form::kZip, members);

    const int fd = open(archive.Path().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::string> chain;
    ArchiveFailure failure;
    // The loop ends only at a part whose bit is clear, or at a failed assertion. GAME.1 and GAME.2
    // have the bit set and GAME.3 has not, so three names are collected. One descriptor serves
    // every call although GAME.3 is stored ahead of the other two, so OpenArchiveMember must not
    // depend on where the previous call left the position.
    for (std::string name = "games/GAME.1";; name = NextPartPath(name)) {
        const FileDescriptor part = OpenArchiveMember(fd, archive.Path(), name, failure);
        ASSERT_TRUE(part.IsOpen()) << failure.message;
        const std::string bytes = ReadFrom(part.Get());
        chain.push_back(name);
        if ((static_cast<unsigned char>(bytes[kModeField]) & kModeMoreParts) == 0) {
            break;
        }
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"games/GAME.1", "games/GAME.2", "games/GAME.3"}));

    // A chain whose next part is missing says which.
    EXPECT_FALSE(OpenArchiveMember(fd, archive.Path(), "games/GAME.4", failure).IsOpen());
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kNoSuchMember);
    close(fd);
}

TEST(Archive, IsLeftAsItWas) {
    testsupport::TempDir directory;
    Archive archive(directory, "set.zip");
    archive.Write(Form::kZip, {{"a.sfc", kImageA}, {"big.sfc", std::string(65 << 20, '\0')}});
    const std::string before = ReadText(archive.Path());
    struct stat statusBefore;
    ASSERT_EQ(stat(archive.Path().c_str(), &statusBefore), 0);

    // The results are of no interest here. The calls go through a listing, a good read, a member
    // over the bound and a missing one, so that the refusals are covered as well as the success.
    ArchiveFailure failure;
    archive.List(failure);
    archive.Read("a.sfc", failure);
    archive.Read("big.sfc", failure);
    archive.Read("none.sfc", failure);

    struct stat statusAfter;
    ASSERT_EQ(stat(archive.Path().c_str(), &statusAfter), 0);
    // The time of change, to the nanosecond, would show a rewrite with the same bytes, and the
    // comparison below a change of the bytes. The time of access is left out, since reading may
    // rightly move it.
    EXPECT_EQ(statusAfter.st_mtim.tv_sec, statusBefore.st_mtim.tv_sec);
    EXPECT_EQ(statusAfter.st_mtim.tv_nsec, statusBefore.st_mtim.tv_nsec);
    EXPECT_TRUE(ReadText(archive.Path()) == before);
}

// Each member's data runs over the headers of the ones after it into one shared block: read, it
// would unpack that block once per member. The zip's own directory shows it before any inflate.
TEST(OverlappingZip, IsRefusedBeforeAnyMemberIsInflated) {
    testsupport::TempDir directory;
    Archive archive(directory, "bomb.zip");
    archivetest::WriteOverlappingZip(archive.Path(), 8, std::size_t{48} << 20);
    const auto start = std::chrono::steady_clock::now();
    ArchiveFailure failure;
    EXPECT_EQ(archive.List(failure).size(), 0u);
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kNotAnArchive);
    EXPECT_EQ(failure.message, archive.Path() + ": ZIP: members overlap (a zip bomb?)");
    EXPECT_EQ(archive.Read("m1.sfc", failure), "");
    EXPECT_EQ(failure.message, archive.Path() + ": ZIP: members overlap (a zip bomb?)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// What one pass read: each member's name and its bytes, or the refusal's kind and message.
struct PassRead {
    std::vector<std::string> read;
    ArchiveFailure refused;
    ArchiveFailure end;
};

PassRead ReadWholePass(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ArchiveReader reader;
    PassRead pass;
    if (reader.Open(fd, path, pass.end)) {
        ArchiveMember member;
        while (reader.NextMember(member, pass.end)) {
            ArchiveFailure failure;
            if (reader.ReadMember(failure).IsOpen()) {
                pass.read.push_back(member.name);
            } else {
                pass.refused = failure;
            }
        }
    }
    close(fd);
    return pass;
}

std::string Mebibytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

std::uint64_t FileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// A pass over an archive stops where its members have unpacked to more than 1024 times its size
// or 512 MiB, whichever is less: the member that went past is refused with the figures, and no
// member after it is read.
TEST(ArchiveBound, SevenZipOfZerosStopsAtItsSizeTimes1024) {
    testsupport::TempDir directory;
    Archive archive(directory, "zeros.7z");
    // LZMA packs zeros far beyond 1024 to 1: the declared size alone is past the bound.
    archive.Write(Form::kSevenZip,
                  {{"zeros1.sfc", std::string(16 << 20, '\0')}, {"zeros2.sfc", "x"}});
    const PassRead pass = ReadWholePass(archive.Path());
    EXPECT_EQ(pass.read, std::vector<std::string>{});
    EXPECT_EQ(pass.refused.kind, ArchiveFailure::Kind::kArchiveTooLarge);
    EXPECT_EQ(pass.refused.message,
              archive.Path() + ": its members unpack to more than an archive of its size may " +
                  "(16 MiB with zeros1.sfc, against " + Mebibytes(FileSize(archive.Path()) * 1024) +
                  ": 1024 times its size, at most 512 MiB); a zip bomb? It was not read further");
    EXPECT_EQ(pass.end.kind, ArchiveFailure::Kind::kNone) << "the refusal is told once";
}

// gzip records no size to trust beforehand: the bound holds as the data comes.
TEST(ArchiveBound, GzipOfZerosStopsAsItIsUnpacked) {
    testsupport::TempDir directory;
    Archive archive(directory, "zeros.gz");
    archive.Write(Form::kGzip, {{"zeros", std::string(32 << 20, '\0')}});
    const PassRead pass = ReadWholePass(archive.Path());
    EXPECT_EQ(pass.read, std::vector<std::string>{});
    EXPECT_EQ(pass.refused.kind, ArchiveFailure::Kind::kArchiveTooLarge) << pass.refused.message;
    EXPECT_EQ(
        pass.refused.message.rfind(
            archive.Path() + ": its members unpack to more than an archive of its size may (", 0),
        0u)
        << pass.refused.message;
    EXPECT_NE(pass.refused.message.find(", against " + Mebibytes(FileSize(archive.Path()) * 1024) +
                                        ": 1024 times"),
              std::string::npos)
        << pass.refused.message;
}

// Nine members of 57 MiB, each well within the bound of a member and packed at under 200 to 1:
// the ninth takes the pass past 512 MiB.
TEST(ArchiveBound, ZipPastEightMembersBoundStopsAt512Mebibytes) {
    testsupport::TempDir directory;
    Archive archive(directory, "copies.zip");
    std::string bytes = synthetic::Pattern(std::size_t{256} << 10, 8);
    bytes.resize(std::size_t{57} << 20, '\0');
    archivetest::WriteZipOfCopies(archive.Path(), 9, bytes);
    const PassRead pass = ReadWholePass(archive.Path());
    EXPECT_EQ(pass.read,
              (std::vector<std::string>{"copy1.sfc", "copy2.sfc", "copy3.sfc", "copy4.sfc",
                                        "copy5.sfc", "copy6.sfc", "copy7.sfc", "copy8.sfc"}));
    EXPECT_EQ(pass.refused.message,
              archive.Path() +
                  ": its members unpack to more than an archive of its size may (513 MiB with "
                  "copy9.sfc, against 512 MiB: 1024 times its size, at most 512 MiB); a zip bomb? "
                  "It was not read further");
    EXPECT_EQ(pass.end.kind, ArchiveFailure::Kind::kNone);
}

// A 7z whose coder claims a dictionary far beyond what its data needs still unpacks, taking
// memory as the dictionary fills: it is refused from its headers before any decoding, whether
// the claim stands in a plain header (one member) or in the coder of a packed one (several).
struct DictionaryCase {
    const char* name;
    std::size_t members;
    unsigned char headerForm;
};

class SevenZipDictionary : public testing::TestWithParam<DictionaryCase> {};

TEST_P(SevenZipDictionary, OverTheBoundIsRefusedBeforeDecoding) {
    testsupport::TempDir directory;
    Archive archive(directory, "huge.7z");
    std::vector<Member> members;
    for (std::size_t i = 0; i < GetParam().members; ++i) {
        members.push_back({"m" + std::to_string(i) + ".sfc", synthetic::Pattern(65536, 20 + i)});
    }
    archive.Write(Form::kSevenZip, members);
    // 256 MiB, the largest dictionary taken, still reads; one byte more does not.
    ASSERT_EQ(archivetest::SetSevenZipDictionary(archive.Path(), 256u << 20),
              GetParam().headerForm);
    ArchiveFailure failure;
    EXPECT_EQ(archive.Read("m0.sfc", failure), members[0].bytes) << failure.message;
    archivetest::SetSevenZipDictionary(archive.Path(), 0xFFFFFFFF);
    EXPECT_EQ(archive.Read("m0.sfc", failure), "");
    EXPECT_EQ(failure.kind, ArchiveFailure::Kind::kNotAnArchive);
    EXPECT_EQ(failure.message, archive.Path() +
                                   ": 7-Zip: a coder asks for 4096 MiB of memory, more than the "
                                   "256 MiB an archive of images needs: it was not unpacked");
}

INSTANTIATE_TEST_SUITE_P(HeaderForms, SevenZipDictionary,
                         testing::Values(DictionaryCase{"PlainHeader", 1, 0x01},
                                         DictionaryCase{"PackedHeader", 40, 0x17}),
                         [](const testing::TestParamInfo<DictionaryCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(MemberPath, IsTheArchiveAndTheMemberWithAColon) {
    // Only the text is joined: no such archive is made for this test, and the folders in both
    // parts stay as they are.
    EXPECT_EQ(MemberPath("roms/set.zip", "sub/Game.sfc"), "roms/set.zip:sub/Game.sfc");
}

}  // namespace
