// The byte handshake as the driver sees it: every request that reaches the port, in order.
#include <gtest/gtest.h>
#include <portdriver.h>

#include <fcntl.h>

#include <filesystem>

#include <string>
#include <vector>

#include "recordingobserver.h"
#include "simcopier.h"

namespace {

using copiertest::SimCopier;
using Lines = std::vector<std::string>;

class Handshake : public ::testing::Test {
protected:
    // The port as an action opens it, but without the action around it.
    void Open() { ASSERT_TRUE(link.openport()) << observer.faults.at(0).second; }
    void Close() { link.closeport(); }

    copiertest::RecordingObserver observer;
    CopierLink link{observer};
};

Lines Repeated(const std::string& line, int times) {
    return Lines(times, line);
}

Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// busy=K: K readings without the ready bit after open, then one with it.
class TxWaitsForReady : public Handshake, public ::testing::WithParamInterface<int> {};

TEST_P(TxWaitsForReady, ReadsStatusUntilReadyThenWritesDataAndFlipsStrobe) {
    const int busy = GetParam();
    SimCopier copier("requests,busy=" + std::to_string(busy));
    Open();
    link.tx(0x5A);
    EXPECT_FALSE(link.PortClosed());
    Close();

    EXPECT_EQ(copier.Requests(),
              Concat({{"open"},
                      Repeated("r 0x379 0x00", busy),
                      {"r 0x379 0x80", "w 0x378 0x5a", "r 0x37a 0x0c", "w 0x37a 0x0d", "close"}}));
    EXPECT_EQ(copier.Wire(), wire::Bytes{0x5A});
}

// Ready at once, at the first further reading, and at the last one the bound allows.
INSTANTIATE_TEST_SUITE_P(Readings, TxWaitsForReady, ::testing::Values(0, 1, 8192));

TEST_F(Handshake, TxClosesThePortOnceWhenTheCopierNeverBecomesReady) {
    SimCopier copier("requests,dead");
    Open();
    const int closedFd = link.PortDescriptor();
    link.tx(0x5A);
    ASSERT_TRUE(link.PortClosed());
    EXPECT_EQ(copier.Requests(), Concat({{"open"}, Repeated("r 0x379 0x00", 8193), {"close"}}));

    // Whatever the action still sends must not reach the descriptor, not even when the system
    // has handed its number out again.
    const int reopened = portdriver::open(portdriver::kDevicePath, O_RDWR | O_NONBLOCK);
    ASSERT_GE(reopened, 0) << portdriver::LastError();
    EXPECT_EQ(reopened, closedFd) << "the check below is weaker when the number differs";
    link.tx(0x11);
    link.strobe();
    link.MBK(2);
    portdriver::close(reopened);
    EXPECT_EQ(copier.Requests(), (Lines{"open", "close"}));
}

// The copier's folder is gone before the session's record is written, so the close fails: that
// is the result of a session that went well, but one that failed before keeps its own failure.
struct CloseAfter {
    const char* name;
    const char* options;
    LinkResult result;
};

void PrintTo(const CloseAfter& session, std::ostream* out) {
    *out << session.name;
}

class FailedClose : public Handshake, public ::testing::WithParamInterface<CloseAfter> {};

TEST_P(FailedClose, IsTheResultOnlyWhenNothingFailedBeforeIt) {
    SimCopier copier(GetParam().options);
    Open();
    std::filesystem::remove_all(copier.Folder());
    link.tx(0x5A);
    Close();

    EXPECT_EQ(link.Result(), GetParam().result);
    ASSERT_FALSE(observer.faults.empty());
    EXPECT_EQ(observer.faults.back().first, GetParam().result);
    EXPECT_EQ(observer.faults.back().second.rfind("Closing the port failed: ", 0), 0u)
        << observer.faults.back().second;
}

INSTANTIATE_TEST_SUITE_P(Sessions, FailedClose,
                         ::testing::Values(CloseAfter{"Sound", "requests", kLinkCloseFailed},
                                           CloseAfter{"CopierNeverReady", "requests,dead",
                                                      kLinkCopierNotReady}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Handshake, StrobeToggleFlipsOnlyBitZeroAndNeitherWaitsNorTouchesData) {
    SimCopier copier("requests,dead");  // a strobe toggle that waited would give up here
    Open();
    link.strobe();
    link.strobe();
    Close();

    EXPECT_EQ(copier.Requests(), (Lines{"open", "r 0x37a 0x0c", "w 0x37a 0x0d", "r 0x37a 0x0d",
                                        "w 0x37a 0x0c", "close"}));
}

TEST_F(Handshake, TwoBytesLeaveTheStrobeWhereItBegan) {
    SimCopier copier("requests");
    Open();
    link.tx(0x01);
    link.tx(0xFE);
    Close();

    EXPECT_EQ(copier.Requests(),
              (Lines{"open", "r 0x379 0x80", "w 0x378 0x01", "r 0x37a 0x0c", "w 0x37a 0x0d",
                     "r 0x379 0x80", "w 0x378 0xfe", "r 0x37a 0x0d", "w 0x37a 0x0c", "close"}));
    EXPECT_EQ(copier.Wire(), (wire::Bytes{0x01, 0xFE}));
}

}  // namespace
