// Colours.
#pragma once

#include <SupportDefs.h>

// Equality includes alpha: colours differing only there are unequal.
struct rgb_color {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;

    bool operator==(const rgb_color& other) const = default;
};
