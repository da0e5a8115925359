// The last stand of a main: a failure that escapes everything below is told in one line that
// names the program, and ends it with the status for it, never with abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "lastresort.h"

namespace {

TEST(RunToTheEnd, GivesTheStatusOfARunThatEnds) {
    EXPECT_EQ(io::RunToTheEnd("prog", [] { return 6; }), 6);
}

TEST(RunToTheEndDeathTest, TellsAnEscapedFailureInOneLine) {
    EXPECT_EXIT(std::exit(io::RunToTheEnd(
                    "prog", []() -> int { throw std::runtime_error("the disk\nis gone"); })),
                testing::ExitedWithCode(io::kUnforeseenFailure),
                "^prog: stopped by a failure it did not foresee: the disk is gone\n$");
    EXPECT_EXIT(std::exit(io::RunToTheEnd("prog", []() -> int { throw std::bad_alloc(); })),
                testing::ExitedWithCode(10),
                "^prog: stopped by a failure it did not foresee: std::bad_alloc\n$");
    EXPECT_EXIT(std::exit(io::RunToTheEnd("prog", []() -> int { throw 42; })),
                testing::ExitedWithCode(10),
                "^prog: stopped by a failure it did not foresee: an exception of no standard "
                "kind\n$");
}

}  // namespace
