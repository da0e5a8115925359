// The capture of standard output that the tests of the window program reuse for every report.
#include <gtest/gtest.h>

#include <cstdio>

#include "stdoutcapture.h"

namespace {

TEST(StdoutCapture, EachCaptureHoldsOnlyWhatWasPrintedSinceItsStart) {
    StdoutCapture capture;
    capture.Start();
    std::printf("a long report of %d lines\n", 2);
    std::printf("second line");
    EXPECT_EQ(capture.Stop(), "a long report of 2 lines\nsecond line");

    capture.Start();
    std::printf("short");
    EXPECT_EQ(capture.Stop(), "short");

    capture.Start();
    EXPECT_EQ(capture.Stop(), "");
}

}  // namespace
