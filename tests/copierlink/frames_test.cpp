// Command frames and the stand-alone actions, byte for byte as the copier receives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "headless_panel.h"
#include "recording_backend.h"
#include "recordingobserver.h"
#include "simcopier.h"
#include "stdoutcapture.h"

namespace {

using copiertest::SimCopier;
using wire::Bytes;

// Checks the exact bytes that reach a simulated copier, both for single link calls and for whole
// panel actions. Each row of a table pairs a call with its expected bytes, and one parameterised
// test opens the port, runs the call, closes the port and compares. The action tests go through
// the panel instead, where the action handles the port itself, and also check the port requests,
// the link result and the alert. In either case the simulated copier must exist before the port is
// opened.
struct FrameCase {
    std::string name;
    std::function<void(CopierLink&)> send;  // runs with the port open
    Bytes expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// name.
void PrintTo(const FrameCase& frameCase, std::ostream* out) {
    *out << frameCase.name;
}

// Holds one byte more than the longest download below, so sending past the given length would show
// up as a stray 0x04.
unsigned char kThreeBytes[] = {0x01, 0x02, 0x04};

// Multi-byte values go low byte first, and a check byte is 0x81 XORed with the bytes it covers,
// leaving out the D5 AA 96 prefix. Writing 0 to 0xC008 gives 0x81 ^ 0x08 ^ 0xC0 ^ 0x01 = 0x48 for
// the header; the data has its own check byte, again starting from 0x81.
const FrameCase kFrameCases[] = {
    {"HeaderFrameDropsAddressAndLengthBitsAbove16",
     [](CopierLink& v) { v.requesthdr(0, 0x7F0400, 0x30200); },
     {0xD5, 0xAA, 0x96, 0x00, 0x00, 0x04, 0x00, 0x02, 0x87}},
    {"HeaderFrameSendsAddressThenLengthLowByteFirst",
     [](CopierLink& v) { v.requesthdr(0x33, 0x1234, 0xABCD); },
     {0xD5, 0xAA, 0x96, 0x33, 0x34, 0x12, 0xCD, 0xAB, 0x81 ^ 0x33 ^ 0x34 ^ 0x12 ^ 0xCD ^ 0xAB}},
    {"DownloadOfNothingSendsOnlyTheDataCheckByte",
     [](CopierLink& v) { v.download(kThreeBytes, 0x8000, 0); },
     {0xD5, 0xAA, 0x96, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01, 0x81}},
    {"DownloadSendsItsLengthOfDataAndTheirCheckByte",
     [](CopierLink& v) { v.download(kThreeBytes, 0x12C008, 2); },
     {0xD5, 0xAA, 0x96, 0x00, 0x08, 0xC0, 0x02, 0x00, 0x81 ^ 0x08 ^ 0xC0 ^ 0x02, 0x01, 0x02,
      0x81 ^ 0x01 ^ 0x02}},
    {"WriteOfZeroToC008",
     [](CopierLink& v) { v.WB(0xC008, 0); },
     {0xD5, 0xAA, 0x96, 0x00, 0x08, 0xC0, 0x01, 0x00, 0x48, 0x00, 0x81}},
    {"WriteOfFFToC010",
     [](CopierLink& v) { v.WB(0xC010, static_cast<char>(0xFF)); },
     {0xD5, 0xAA, 0x96, 0x00, 0x10, 0xC0, 0x01, 0x00, 0x50, 0xFF, 0x7E}},
    {"BankSelectOfBankZero",
     [](CopierLink& v) { v.MBK(0); },
     {0xD5, 0xAA, 0x96, 0x05, 0x00, 0x00, 0x00, 0x00, 0x84}},
    {"BankSelectOfBank0102",
     [](CopierLink& v) { v.MBK(0x0102); },
     {0xD5, 0xAA, 0x96, 0x05, 0x02, 0x01, 0x00, 0x00, 0x87}},
    {"BankSelectDropsBankBitsAbove16",
     [](CopierLink& v) { v.MBK(0x50201); },
     {0xD5, 0xAA, 0x96, 0x05, 0x01, 0x02, 0x00, 0x00, 0x87}},
    {"SubCommandSendsCodeThenItsThreeArguments",
     [](CopierLink& v) { v.SUB(5, 0x01, 0x02, static_cast<char>(0x80)); },
     {0xD5, 0xAA, 0x96, 0x06, 0x05, 0x01, 0x02, 0x80, 0x82 ^ 0x01 ^ 0x02 ^ 0x80}},
    {"SubCommandOneWithModeByte",
     [](CopierLink& v) { v.SUB(1, static_cast<char>(0xC5), 0, 0); },
     {0xD5, 0xAA, 0x96, 0x06, 0x01, 0xC5, 0x00, 0x00, 0x86 ^ 0xC5}},
};

class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, GoOutByteForByte) {
    SimCopier copier("");
    copiertest::RecordingObserver observer;
    CopierLink link(observer);
    // The message is evaluated only on failure, so at(0) is not reached when the port opens.
    ASSERT_TRUE(link.openport()) << observer.faults.at(0).second;
    GetParam().send(link);
    link.closeport();

    EXPECT_EQ(copier.Wire(), GetParam().expected);
    EXPECT_TRUE(observer.faults.empty());
}

// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Copier, Frames, ::testing::ValuesIn(kFrameCases),
                         [](const auto& test) { return test.param.name; });

// The actions open and close the port themselves; the panel view's buttons start them.
class Actions : public ::testing::Test {
protected:
    // Declared before the panel so that it is constructed first and destroyed last.
    testsupport::RecordingBackend backend;
    HeadlessPanel panel;
};

TEST_F(Actions, UnlockSendsOneSubCommandFrameAndNoStrobeToggle) {
    SimCopier copier("requests");
    panel.View().Unlock();

    EXPECT_EQ(copier.Wire(), (Bytes{0xD5, 0xAA, 0x96, 0x06, 0x00, 0x00, 0x00, 0x00, 0x87}));
    // Four requests per byte, framed by one open and one close: nothing else.
    const auto requests = copier.Requests();
    // Nine bytes at four requests each, plus open and close, make 38; stopping here on a mismatch
    // keeps front() and back() off an empty list.
    ASSERT_EQ(requests.size(), 2 + 9 * 4u);
    EXPECT_EQ(requests.front(), "open");
    EXPECT_EQ(requests.back(), "close");
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);
}

TEST_F(Actions, RunCartSelectsBankTwoSendsSubCommandTwoThenTogglesTheStrobe) {
    SimCopier copier("requests");
    panel.View().RunCart();

    const Bytes frames{0xD5, 0xAA, 0x96, 0x05, 0x02, 0x00, 0x00, 0x00, 0x86,
                       0xD5, 0xAA, 0x96, 0x06, 0x02, 0x00, 0x00, 0x00, 0x85};
    Bytes withToggle = frames;
    // No data write precedes it, so the port still holds 0x85, the check byte of the second frame.
    withToggle.push_back(0x85);  // the bare toggle latches the last byte again
    EXPECT_EQ(copier.Wire(), withToggle);
    const auto requests = copier.Requests();
    // Two frames of nine bytes take 72 requests, open and close add two, and the toggle's read and
    // write two more: 76.
    ASSERT_EQ(requests.size(), 2 + 18 * 4u + 2);
    // 18 bytes leave the strobe where it began; the bare toggle inverts it.
    EXPECT_EQ(requests[requests.size() - 3], "r 0x37a 0x0c");
    EXPECT_EQ(requests[requests.size() - 2], "w 0x37a 0x0d");
    EXPECT_EQ(requests.back(), "close");
}

TEST_F(Actions, RunCartToACopierThatNeverBecomesReadyStopsAtItsFirstByteAndSaysSo) {
    SimCopier copier("requests,dead");
    StdoutCapture output;
    // Capture ends before the first expectation, so test failure messages are not swallowed.
    output.Start();
    panel.View().RunCart();
    const std::string printed = output.Stop();

    std::vector<std::string> expected{"open"};
    // One first status reading plus the 8192 further ones the wait allows, all without the ready
    // bit.
    expected.insert(expected.end(), 8193, "r 0x379 0x00");
    expected.push_back("close");
    EXPECT_EQ(copier.Requests(), expected) << "no strobe toggle and no frame after the close";
    EXPECT_EQ(panel.View().link.Result(), kLinkCopierNotReady);
    EXPECT_NE(printed.find("The copier did not become ready"), std::string::npos) << printed;
    // Must stop the test on a mismatch, since the lines below index the first alert.
    ASSERT_EQ(backend.Alerts().size(), 1u);
    EXPECT_EQ("\n" + backend.Alerts()[0].text + "\n", printed) << "the alert says what is printed";
    EXPECT_EQ(backend.Alerts()[0].type, B_STOP_ALERT);
}

}  // namespace
