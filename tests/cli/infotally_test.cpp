// The counts of info -r's closing line, grouped by thousands.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "infotally.h"

namespace {

struct Grouping {
    std::size_t count;
    const char* shown;
};

class Thousands : public testing::TestWithParam<Grouping> {};

TEST_P(Thousands, GroupTheDigitsWithNoCommaInFront) {
    EXPECT_EQ(WithThousands(GetParam().count), GetParam().shown);
}

// Counts of 3 and 6 digits are where a comma in front would come first.
INSTANTIATE_TEST_SUITE_P(Counts, Thousands,
                         testing::Values(Grouping{0, "0"}, Grouping{100, "100"},
                                         Grouping{999, "999"}, Grouping{1000, "1,000"},
                                         Grouping{12345, "12,345"}, Grouping{100000, "100,000"},
                                         Grouping{1234567, "1,234,567"}),
                         [](const testing::TestParamInfo<Grouping>& test) {
                             return std::to_string(test.param.count);
                         });

}  // namespace
