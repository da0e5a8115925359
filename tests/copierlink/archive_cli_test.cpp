// dravlet-cli transfer and the copier-file tools on images inside archives, run as a user runs
// them: an archive's one image goes to the copier as the image itself, several are refused and
// listed until ARCHIVE:MEMBER names one, a part chain is followed inside its archive, and no
// archive is ever changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_maker.h"
#include "bare_image.h"
#include "exitstatus.h"
#include "program_run.h"
#include "simcopier.h"

namespace {

using archivetest::Form;
using copiertest::CopierFile;
using copiertest::ReadBytes;
using copiertest::SimCopier;
using copiertest::TempDir;
using testsupport::ProgramRun;
using wire::Bytes;

ProgramRun Cli(const std::vector<std::string>& arguments) {
    return testsupport::RunProgram(DRAVLET_CLI, arguments);
}

std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

Bytes After(const Bytes& bytes, std::size_t offset) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end()};
}

Bytes Joined(const std::vector<Bytes>& pieces) {
    Bytes joined;
    for (const Bytes& piece : pieces) {
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    return joined;
}

// A copier file of blocks behind its header, the mode byte saying whether a part follows.
Bytes Part(uint16_t blocks, bool morePartsFollow, uint32_t seed) {
    Bytes part = CopierFile(blocks, morePartsFollow ? 0x4C : 0x0C);
    const Bytes data = testsupport::Pattern(part.size() - 512, seed);
    std::copy(data.begin(), data.end(), part.begin() + 512);
    return part;
}

struct OneImage {
    const char* name;
    Form form;
    const char* archive;
    const char* member;
    bool bare;  // no copier header: one is made, and the image goes up from its first byte
};

class TransferOfAnArchive : public testing::TestWithParam<OneImage> {};

TEST_P(TransferOfAnArchive, SendsItsOneImageAsTheImageItself) {
    TempDir directory;
    const Bytes image =
        GetParam().bare ? copiertest::BareImage(1 << 20, false, 0) : CopierFile(64, 0x0C);
    const std::string archive = directory.File(GetParam().archive);
    std::vector<archivetest::Member> members = {{GetParam().member, Text(image)}};
    if (GetParam().form != Form::kGzip) {  // a .gz holds one file
        members.insert(members.begin(), {"readme.txt", "not an image"});
    }
    archivetest::WriteArchive(archive, GetParam().form, members);
    const Bytes before = ReadBytes(archive);
    SimCopier copier;
    const ProgramRun run = Cli({"transfer", archive});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(copier.Memory(), GetParam().bare ? image : After(image, 512));
    EXPECT_EQ(ReadBytes(archive), before) << "the archive was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TransferOfAnArchive,
    testing::Values(OneImage{"BareImageInAZip", Form::kZip, "game.zip", "Game (USA).sfc", true},
                    OneImage{"CopierFileInA7z", Form::kSevenZip, "game.7z", "sub/GAME.SWC", false},
                    OneImage{"BareImageInAGzip", Form::kGzip, "Game.sfc.gz", "Game.sfc", true}),
    [](const testing::TestParamInfo<OneImage>& test) { return std::string(test.param.name); });

TEST(TransferOfAnArchive, OfSeveralImagesListsThemUntilOneIsNamed) {
    TempDir directory;
    const Bytes first = CopierFile(8, 0x0C);
    const Bytes second = Part(16, false, 7);
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip, {{"a.swc", Text(first)}, {"b/b.swc", Text(second)}});
    {
        SimCopier copier;
        const ProgramRun run = Cli({"transfer", zip});
        EXPECT_EQ(run.status, kExitPartFileFailed);
        EXPECT_EQ(run.err, "dravlet-cli: " + zip +
                               " holds 2 images; name the one to take as ARCHIVE:MEMBER:\n  " +
                               zip + ":a.swc\n  " + zip + ":b/b.swc\n");
        EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    }
    SimCopier copier;
    const ProgramRun run = Cli({"transfer", zip + ":b/b.swc"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(copier.Memory(), After(second, 512));
}

// The parts follow one another by the naming rule within the archive, whatever their order in
// it; a part of the same name in another folder of it is none of them.
TEST(TransferOfAnArchive, FollowsAPartChainInsideIt) {
    TempDir directory;
    const std::vector<Bytes> parts = {Part(16, true, 1), Part(16, true, 2), Part(8, false, 3)};
    const std::string sevenZip = directory.File("split.7z");
    archivetest::WriteArchive(sevenZip, Form::kSevenZip,
                              {{"games/GAME.3", Text(parts[2])},
                               {"other/GAME.2", Text(Part(16, false, 9))},
                               {"games/GAME.1", Text(parts[0])},
                               {"games/GAME.2", Text(parts[1])}});
    SimCopier copier;
    const ProgramRun run = Cli({"transfer", sevenZip + ":games/GAME.1"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(copier.Memory(),
              Joined({After(parts[0], 512), After(parts[1], 512), After(parts[2], 512)}));

    // The parts alone in an archive are its one image.
    const std::string zip = directory.File("split.zip");
    archivetest::WriteArchive(
        zip, Form::kZip,
        {{"GAME.2", Text(parts[1])}, {"GAME.1", Text(parts[0])}, {"GAME.3", Text(parts[2])}});
    SimCopier again;
    EXPECT_EQ(Cli({"transfer", zip}).status, kExitDone);
    EXPECT_EQ(again.Memory(), copier.Memory());
}

TEST(TransferOfAnArchive, SendsNothingWhenAPartIsMissingFromIt) {
    TempDir directory;
    const std::string zip = directory.File("split.zip");
    archivetest::WriteArchive(
        zip, Form::kZip,
        {{"GAME.1", Text(Part(16, true, 1))}, {"GAME.2", Text(Part(16, true, 2))}});
    SimCopier copier;
    const ProgramRun run = Cli({"transfer", zip});
    EXPECT_EQ(run.status, kExitPartFileFailed);
    EXPECT_NE(run.out.find("Cannot open the part file " + zip + ":GAME.3: " + zip +
                           " holds no member named GAME.3.\nNothing was sent to the copier."),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(copier.Recorded());
}

TEST(CopierFilesFromAnArchive, StripJoinAndSwcReadTheMemberAndNeverWriteTheArchive) {
    TempDir directory;
    const Bytes copierFile = CopierFile(16, 0x0C);
    const std::vector<Bytes> parts = {Part(16, true, 1), Part(8, false, 2)};
    const Bytes bare = copiertest::BareImage(1 << 20, false, 0);
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip,
                              {{"one/GAME.SWC", Text(copierFile)},
                               {"split/GAME.1", Text(parts[0])},
                               {"split/GAME.2", Text(parts[1])},
                               {"bare/GAME.SFC", Text(bare)}});
    const Bytes before = ReadBytes(zip);

    const std::string stripped = directory.File("stripped.sfc");
    ProgramRun run = Cli({"strip", zip + ":one/GAME.SWC", "-o", stripped});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadBytes(stripped), After(copierFile, 512));

    const std::string joined = directory.File("joined.swc");
    run = Cli({"join", zip + ":split/GAME.1", "-o", joined});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    Bytes expected = parts[0];
    expected[0] = 24;  // the joined header counts every block, and no part follows
    expected[2] = 0x0C;
    EXPECT_EQ(ReadBytes(joined), Joined({expected, After(parts[1], 512)}));

    const std::string made = directory.File("made.swc");
    run = Cli({"swc", zip + ":bare/GAME.SFC", "-o", made});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(After(ReadBytes(made), 512), bare);

    // An output in the archive's place would replace it.
    run = Cli({"strip", zip + ":one/GAME.SWC", "-o", zip, "--force"});
    EXPECT_EQ(run.status, kExitOutputFailed);
    EXPECT_EQ(run.err, "dravlet-cli: " + zip + " is the input " + zip +
                           ":one/GAME.SWC; an input is never changed.\n");
    // An archive of several images names none.
    run = Cli({"strip", zip, "-o", directory.File("any.sfc")});
    EXPECT_EQ(run.status, kExitWrongKind);
    EXPECT_EQ(ReadBytes(zip), before) << "the archive was changed";
}

}  // namespace
