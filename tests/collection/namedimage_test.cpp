// Images by the names users give them: ARCHIVE:MEMBER opened as the member, an archive's images
// (its members named as images, else all), and the one image a name for one stands for, or why
// there is none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "file_bytes.h"
#include "namedimage.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

using archivetest::Form;
using archivetest::Member;
using testsupport::ReadFrom;

// These two are built once when the program starts and copied into kChoiceCases further down.
// Objects in one file are initialised in the order they are defined, so both must stay above that
// table.
const std::string kImageA = synthetic::Pattern(262144, 1);
const std::string kImageB = synthetic::Image(512, 131072, 2);

TEST(OpenNamedImage, OpensAMemberOrAFileAndSaysWhyNot) {
    testsupport::TempDir directory;
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip, {{"games/a.sfc", kImageA}});
    const std::string file = directory.File("b.smc");
    // The stream is a temporary, so the file is flushed and closed when this statement ends and is
    // complete before OpenNamedImage reads it.
    std::ofstream(file, std::ios::binary) << kImageB;

    std::string reason;
    // The member is named by its whole path inside the archive, folder included, after the colon
    // that follows the archive's own path.
    const FileDescriptor member = OpenNamedImage(zip + ":games/a.sfc", reason);
    ASSERT_TRUE(member.IsOpen()) << reason;
    EXPECT_EQ(ReadFrom(member.Get()), kImageA);
    const FileDescriptor plain = OpenNamedImage(file, reason);
    ASSERT_TRUE(plain.IsOpen()) << reason;
    EXPECT_EQ(ReadFrom(plain.Get()), kImageB);

    // The same string takes the reason of each failure. Both texts are compared whole, so one left
    // over from the first call would fail the second check.
    EXPECT_FALSE(OpenNamedImage(zip + ":games/b.sfc", reason).IsOpen());
    EXPECT_EQ(reason, zip + " holds no member named games/b.sfc");
    EXPECT_FALSE(OpenNamedImage(directory.File("none.sfc"), reason).IsOpen());
    // For a plain file the reason is the system's error text alone, without the path that a
    // missing member's reason carries.
    EXPECT_EQ(reason, "No such file or directory");
}

// One call of ReadArchiveImages' callback, kept so that a test can check the members, their order
// and their contents after the archive is closed.
struct Visited {
    std::string member;
    std::string bytes;  // empty when refused
    std::string refusal;
};

// Opens the archive, lets ReadArchiveImages visit it and returns the visits in the order they
// came. Whether the archive could be read goes to read and the text of its failure to failureText,
// apart from the refusals of single members.
std::vector<Visited> ImagesOf(const std::string& path, bool& read, std::string& failureText) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<Visited> visited;
    ArchiveFailure failure;
    // The path goes along with the descriptor because the messages name the archive by it, as the
    // refusal of big.sfc below shows.
    read = ReadArchiveImages(
        fd, path,
        [&](const std::string& member, FileDescriptor image, const ArchiveFailure& refused) {
            // The bytes are read here because image is the callback's own parameter and does not
            // outlive the call.
            visited.push_back(
                {member, image.IsOpen() ? ReadFrom(image.Get()) : "", refused.message});
        },
        failure);
    close(fd);
    failureText = failure.message;
    return visited;
}

// The zip shows the filter: of four members the two named as images come through, in archive
// order, and the ending counts in capitals as well (b.SMC).
TEST(ReadArchiveImages, TakesTheMembersNamedAsImagesElseEveryOne) {
    testsupport::TempDir directory;
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip,
                              {{"readme.txt", "about"},
                               {"b.SMC", kImageB},
                               {"cover.png", "png"},
                               {"sub/a.sfc", kImageA}});
    bool read = false;
    std::string failure;
    std::vector<Visited> images = ImagesOf(zip, read, failure);
    EXPECT_TRUE(read) << failure;
    // An ASSERT, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].member, "b.SMC");
    EXPECT_TRUE(images[0].bytes == kImageB);
    EXPECT_EQ(images[1].member, "sub/a.sfc");
    EXPECT_TRUE(images[1].bytes == kImageA);

    // No member named as an image: each one is taken, as a .gz of a file named otherwise is.
    const std::string gz = directory.File("game.bin.gz");
    archivetest::WriteArchive(gz, Form::kGzip, {{"game.bin", kImageA}});
    images = ImagesOf(gz, read, failure);
    EXPECT_TRUE(read) << failure;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].member, "game.bin");
    EXPECT_TRUE(images[0].bytes == kImageA);
}

TEST(ReadArchiveImages, RefusesAnOverLargeMemberAndGoesOn) {
    testsupport::TempDir directory;
    const std::string sevenZip = directory.File("set.7z");
    // 65 << 20 is 68157440 bytes, 1 MiB over the limit of 64 MiB that the message names. The large
    // member stands first, so the image after it shows that reading went on.
    archivetest::WriteArchive(sevenZip, Form::kSevenZip,
                              {{"big.sfc", std::string(65 << 20, '\x55')}, {"a.sfc", kImageA}});
    bool read = false;
    std::string failure;
    const std::vector<Visited> images = ImagesOf(sevenZip, read, failure);
    // A refused member does not make the archive unreadable: read stays true and the refusal
    // arrives with that member's visit.
    EXPECT_TRUE(read) << failure;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].bytes, "");
    EXPECT_EQ(images[0].refusal, sevenZip +
                                     ":big.sfc is larger than any Super NES image (65 MiB, "
                                     "more than 64 MiB): it was not read");
    EXPECT_TRUE(images[1].bytes == kImageA);
}

// An archive's members and what ChooseImage must make of them. A row that is not kImage leaves
// image null, and the test returns before it could be used wrongly.
struct ChoiceCase {
    const char* name;
    std::vector<Member> members;  // empty: the archive is a file of other bytes
    ImageChoice::Kind kind;
    const char* image;  // the member taken, for kImage
};

// Part files count as one image only when their numbers run on from .1: GAME.1 to GAME.3 give
// GAME.1 although GAME.2 is stored first, while GAME.1 and GAME.3 without GAME.2 count as two
// images.
const ChoiceCase kChoiceCases[] = {
    {"OneImage", {{"a.sfc", kImageA}}, ImageChoice::Kind::kImage, "a.sfc"},
    {"OneImageBesideAText",
     {{"readme.txt", "x"}, {"g/a.sfc", kImageA}},
     ImageChoice::Kind::kImage,
     "g/a.sfc"},
    {"OneFileNamedOtherwise", {{"a.bin", kImageA}}, ImageChoice::Kind::kImage, "a.bin"},
    {"PartFilesOfOneImage",
     {{"g/GAME.2", kImageB}, {"g/GAME.1", kImageB}, {"g/GAME.3", kImageB}},
     ImageChoice::Kind::kImage,
     "g/GAME.1"},
    {"PartFilesAndAnotherImage",
     {{"GAME.1", kImageB}, {"GAME.2", kImageB}, {"b.sfc", kImageA}},
     ImageChoice::Kind::kSeveral,
     nullptr},
    {"PartsWithAGap",
     {{"GAME.1", kImageB}, {"GAME.3", kImageB}},
     ImageChoice::Kind::kSeveral,
     nullptr},
    {"TwoImages", {{"a.sfc", kImageA}, {"b.smc", kImageB}}, ImageChoice::Kind::kSeveral, nullptr},
    {"NoFile", {{"empty/", "", true}}, ImageChoice::Kind::kNone, nullptr},
    {"OtherBytes", {}, ImageChoice::Kind::kUnreadable, nullptr},
};

class ChooseImageOf : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseImageOf, AnArchiveAloneGivesItsOneImageOrSaysWhyNot) {
    testsupport::TempDir directory;
    const std::string zip = directory.File("set.zip");
    if (GetParam().members.empty()) {
        // Nine bytes of text under a .zip name, so the archive has to fail by its contents and not
        // by its name.
        std::ofstream(zip) << "not a zip";
    } else {
        archivetest::WriteArchive(zip, Form::kZip, GetParam().members);
    }
    const ImageChoice choice = ChooseImage(zip);
    EXPECT_EQ(choice.kind, GetParam().kind) << choice.refusal;
    if (GetParam().kind == ImageChoice::Kind::kImage) {
        EXPECT_EQ(choice.image, zip + ":" + GetParam().image);
        EXPECT_EQ(choice.refusal, "");
        return;
    }
    EXPECT_EQ(choice.image, "");
    // rfind with position 0 can match only at the start, so this checks that the refusal begins
    // with the archive's path.
    EXPECT_EQ(choice.refusal.rfind(zip, 0), 0u) << "names the archive: " << choice.refusal;
    if (GetParam().kind == ImageChoice::Kind::kSeveral) {
        for (const std::string& image : choice.images) {
            EXPECT_NE(choice.refusal.find("\n  " + image), std::string::npos) << choice.refusal;
        }
        // This holds because in the kSeveral rows each member is an image. A row with a text file
        // beside several images would need a count of its own.
        EXPECT_EQ(choice.images.size(), GetParam().members.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ChooseImageOf, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& test) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique.
                             return std::string(test.param.name);
                         });

// game.sfc and missing.zip are never created, yet each comes back as kImage under its own name: a
// path that leads to no file is not refused at this step.
TEST(ChooseImage, TakesAFileOrAMemberAsItStands) {
    testsupport::TempDir directory;
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip, {{"a.sfc", kImageA}, {"b.smc", kImageB}});
    for (const std::string& name :
         {zip + ":b.smc", directory.File("game.sfc"), directory.File("missing.zip")}) {
        const ImageChoice choice = ChooseImage(name);
        EXPECT_EQ(choice.kind, ImageChoice::Kind::kImage);
        EXPECT_EQ(choice.image, name);
    }
}

}  // namespace
