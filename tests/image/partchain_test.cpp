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
