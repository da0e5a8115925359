// How a split image names its next part file.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "copierheader.h"
#include "partchain.h"

namespace {

struct Naming {
    const char* path;
    const char* next;  // "" when no next name can be made
};

class NextPartName : public ::testing::TestWithParam<Naming> {};

TEST_P(NextPartName, FollowsFromTheCurrentPart) {
    EXPECT_EQ(NextPartPath(GetParam().path), GetParam().next) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, NextPartName,
    ::testing::Values(Naming{"/roms/GAME.1", "/roms/GAME.2"}, Naming{"GAME.8", "GAME.9"},
                      // Beyond the digits 1 to 8 the name's last letter counts instead.
                      Naming{"/roms/GAME.9", "/roms/GAMF.9"}, Naming{"GAME.0", "GAMF.0"},
                      Naming{"GAME.12", "GAMF.12"}, Naming{"/roms/GAMEA.SWC", "/roms/GAMEB.SWC"},
                      Naming{"GAME1.SWC", "GAME2.SWC"},
                      // A dot in a folder's name is no extension.
                      Naming{"/roms.v2/GAMEA", "/roms.v2/GAMEB"},
                      Naming{"/roms.1/GAME", "/roms.1/GAMF"},
                      // No name before the extension, or one that would become a separator.
                      Naming{"/roms/.SWC", ""}, Naming{"/roms/GAME..SWC", ""},
                      Naming{"/roms/GAME.", "/roms/GAMF."}));

struct Previous {
    const char* path;
    std::vector<std::string> previous;  // every name whose next part is path
};

void PrintTo(const Previous& previous, std::ostream* out) {
    *out << previous.path;
}

class PreviousPartNames : public ::testing::TestWithParam<Previous> {};

TEST_P(PreviousPartNames, AreTheNamesWhoseNextPartIsThisOne) {
    EXPECT_EQ(PreviousPartPaths(GetParam().path), GetParam().previous);
    for (const std::string& previous : GetParam().previous) {
        EXPECT_EQ(NextPartPath(previous), GetParam().path) << previous;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PreviousPartNames,
    ::testing::Values(Previous{"/roms/GAME.2", {"/roms/GAME.1"}}, Previous{"GAME.8", {"GAME.7"}},
                      // No name comes before a .1: the name rule never makes one.
                      Previous{"/roms/GAME.1", {}},
                      // .9 follows .8 by the digit and GAMD.9 by the name's last letter.
                      Previous{"GAME.9", {"GAME.8", "GAMD.9"}}, Previous{"GAME.0", {"GAMD.0"}},
                      Previous{"/roms/GAMEB.SWC", {"/roms/GAMEA.SWC"}},
                      Previous{"/roms/GAMEA.SWC", {"/roms/GAME@.SWC"}},
                      Previous{"GAME2.SWC", {"GAME1.SWC"}}, Previous{"GAMEB", {"GAMEA"}},
                      Previous{"/roms.2/GAME", {"/roms.2/GAMD"}},
                      // A name alone before the extension, or a '/' where a '0' stood.
                      Previous{"/roms/.SWC", {}}, Previous{"/roms/GAME0.SWC", {}},
                      Previous{"GAME\x01.SWC", {}}));

// Parts kept somewhere else than a folder (an archive's members): the chain opens each through the
// opener its caller gives, by the name the rule makes from the one before.
std::map<std::string, std::string> gParts;
std::vector<std::string> gOpened;

FileDescriptor OpenKeptPart(const std::string& name, std::string& reason) {
    gOpened.push_back(name);
    const auto part = gParts.find(name);
    if (part == gParts.end()) {
        reason = "it is not kept here";
        return FileDescriptor();
    }
    FileDescriptor file(memfd_create("part", MFD_CLOEXEC));
    if (write(file.Get(), part->second.data(), part->second.size()) !=
            static_cast<ssize_t>(part->second.size()) ||
        lseek(file.Get(), 0, SEEK_SET) != 0) {
        reason = "cannot be held";
        return FileDescriptor();
    }
    return file;
}

std::string KeptPart(unsigned char blocks, bool morePartsFollow) {
    std::string part(kCopierHeaderSize + blocks * kCopierBlockSize, '\x5A');
    part.replace(0, kCopierHeaderSize, kCopierHeaderSize, '\0');
    part[0] = static_cast<char>(blocks);
    part[kModeField] = static_cast<char>(morePartsFollow ? kModeMoreParts : 0);
    return part;
}

TEST(PartChainOpener, OpensEachPartByTheRulesName) {
    gParts = {{"box:games/GAME.1", KeptPart(2, true)},
              {"box:games/GAME.2", KeptPart(3, true)},
              {"box:games/GAME.3", KeptPart(1, false)}};
    gOpened.clear();
    CheckedChain chain;
    const ChainFailure failure = CheckChain("box:games/GAME.1", chain, OpenKeptPart);
    EXPECT_EQ(failure.kind, ChainFailure::kNone) << failure.reason;
    EXPECT_EQ(gOpened, (std::vector<std::string>{"box:games/GAME.1", "box:games/GAME.2",
                                                 "box:games/GAME.3"}));
    ASSERT_EQ(chain.parts.size(), 3u);
    EXPECT_EQ(chain.parts[1].path, "box:games/GAME.2");
    EXPECT_EQ(chain.parts[1].Size(), static_cast<off_t>(kCopierHeaderSize + 3 * kCopierBlockSize));
    EXPECT_EQ(chain.blocks, 6u);

    // The opener's reason is the chain's.
    gParts.erase("box:games/GAME.3");
    const ChainFailure missing = CheckChain("box:games/GAME.1", chain, OpenKeptPart);
    EXPECT_EQ(missing.kind, ChainFailure::kNotOpened);
    EXPECT_EQ(missing.path, "box:games/GAME.3");
    EXPECT_EQ(missing.reason, "it is not kept here");
}

// A set's parts, each kept as a copier file whose header says whether a further one follows, or
// (bare) as an image without a copier header.
enum class Kept { kMoreFollow, kLast, kBare };

struct Placing {
    const char* name;
    std::map<std::string, Kept> kept;  // beside the chosen part
    const char* chosen;
    const char* first;  // the first part found
    unsigned number;
};

void PrintTo(const Placing& placing, std::ostream* out) {
    *out << placing.name;
}

class PlaceOfAPart : public ::testing::TestWithParam<Placing> {};

TEST_P(PlaceOfAPart, IsFoundFromTheFirstPartBesideIt) {
    gParts.clear();
    for (const auto& [name, kept] : GetParam().kept) {
        gParts[name] = kept == Kept::kBare ? std::string(1024, '\x5A')
                                           : KeptPart(1, kept == Kept::kMoreFollow);
    }
    gParts[GetParam().chosen] = KeptPart(1, false);

    const PlaceInSet place = FindPlaceInSet(GetParam().chosen, OpenKeptPart);
    EXPECT_EQ(place.first, GetParam().first);
    EXPECT_EQ(place.number, GetParam().number);

    CheckedChain chain;
    const ChainFailure failure = CheckChain(GetParam().chosen, chain, OpenKeptPart);
    if (GetParam().number > 1) {
        EXPECT_EQ(failure.kind, ChainFailure::kLaterPart);
        EXPECT_EQ(failure.path, GetParam().chosen);
        EXPECT_EQ(failure.place.first, GetParam().first);
        EXPECT_EQ(LaterPartText(failure.path, failure.place, "send"),
                  std::string(GetParam().chosen) + " is part " + std::to_string(GetParam().number) +
                      " of a set: send " + GetParam().first + ", the first part");
    } else {
        EXPECT_EQ(failure.kind, ChainFailure::kNone) << failure.reason;
    }
}

using enum Kept;

INSTANTIATE_TEST_SUITE_P(
    Sets, PlaceOfAPart,
    ::testing::Values(
        Placing{
            "SecondBesideTheFirst", {{"box:GAME.1", kMoreFollow}}, "box:GAME.2", "box:GAME.1", 2},
        Placing{"ThirdBesideTheFirstTwo",
                {{"GAME.1", kMoreFollow}, {"GAME.2", kMoreFollow}},
                "GAME.3",
                "GAME.1",
                3},
        Placing{"ThirdLetter",
                {{"GAMEA.SWC", kMoreFollow}, {"GAMEB.SWC", kMoreFollow}},
                "GAMEC.SWC",
                "GAMEA.SWC",
                3},
        Placing{"SecondDigitOfTheName", {{"GAME0.SWC", kMoreFollow}}, "GAME1.SWC", "GAME0.SWC", 2},
        Placing{"SecondWithoutAnExtension", {{"GAMEA", kMoreFollow}}, "GAMEB", "GAMEA", 2},
        Placing{"NinthAfterTheNameRule", {{"GAMD.9", kMoreFollow}}, "GAME.9", "GAMD.9", 2},
        // What stands alone is its own first part.
        Placing{"LoneSecond", {}, "GAME.2", "GAME.2", 1},
        Placing{"SecondOfAWholeImage", {{"GAME.1", kLast}}, "GAME.2", "GAME.2", 1},
        Placing{"SecondOfABareImage", {{"GAME.1", kBare}}, "GAME.2", "GAME.2", 1},
        // The walk from GAME.1 on stops where GAME.2 is missing: GAME.3 is never reached.
        Placing{"ThirdWithoutTheSecond", {{"GAME.1", kMoreFollow}}, "GAME.3", "GAME.3", 1},
        Placing{"FirstBesideTheSecond", {{"GAME.2", kMoreFollow}}, "GAME.1", "GAME.1", 1},
        Placing{"FirstLetterBesideTheSecond", {{"GAMEB.SWC", kLast}}, "GAMEA.SWC", "GAMEA.SWC", 1},
        Placing{"FirstDigitOfTheName", {{"GAME2.SWC", kLast}}, "GAME1.SWC", "GAME1.SWC", 1},
        Placing{"NameWithoutAnExtension", {{"GAMD", kLast}}, "GAME", "GAME", 1}),
    [](const auto& test) { return std::string(test.param.name); });

// Only the first file can be a bare image: a later one of a multiple of 1024 bytes is a part all
// the same, its header read and counted (here its one block and 512 bytes after it).
TEST(PartChainOpener, ReadsALaterPartOfAMultipleOf1024BytesWithItsHeader) {
    std::string last = KeptPart(1, false) + std::string(512, '\x5A');
    ASSERT_EQ(last.size() % 1024, 0u);
    gParts = {{"box:GAME.1", KeptPart(2, true)}, {"box:GAME.2", last}};
    CheckedChain chain;
    const ChainFailure failure = CheckChain("box:GAME.1", chain, OpenKeptPart);
    EXPECT_EQ(failure.kind, ChainFailure::kNone) << failure.reason;
    ASSERT_EQ(chain.parts.size(), 2u);
    EXPECT_FALSE(chain.parts[1].headerless);
    EXPECT_EQ(chain.parts[1].header[0], 1);
    EXPECT_EQ(chain.blocks, 3u);
}

}  // namespace
