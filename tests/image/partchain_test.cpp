// How a split image names its next part file.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
