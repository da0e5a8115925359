// Loopers and messengers: order, threads, quitting, and messages for loopers that are gone.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32 kBlock = 1;
constexpr uint32 kRecord = 2;
constexpr uint32 kLast = 3;

// Records the messages it handles and on which thread; kBlock holds the loop until released.
class Recorder : public BLooper {
public:
    void MessageReceived(BMessage* message) override {
        switch (message->what) {
            case kBlock:
                blocked.set_value();
                release.get_future().wait();
                break;
            case kRecord: {
                int32 value = 0;
                message->FindInt32("n", &value);
                std::lock_guard lock(mutex);
                values.push_back(value);
                threads.push_back(std::this_thread::get_id());
                break;
            }
            case kLast:
                last.set_value();
                break;
        }
    }

    std::promise<void> blocked, release, last;
    std::mutex mutex;
    std::vector<int32> values;
    std::vector<std::thread::id> threads;
};

TEST(Looper, MessagesPostedWhileAHandlerIsBusyAreHandledAfterItInOrderOnTheLoopersThread) {
    auto* looper = new Recorder;
    looper->Run();
    looper->PostMessage(kBlock);
    looper->blocked.get_future().wait();
    for (int32 i = 0; i < 100; ++i) {
        BMessage message(kRecord);
        message.AddInt32("n", i);
        ASSERT_EQ(BMessenger(looper).SendMessage(&message), B_OK);
    }
    {
        std::lock_guard lock(looper->mutex);
        EXPECT_TRUE(looper->values.empty());
    }
    looper->PostMessage(kLast);
    looper->release.set_value();
    looper->last.get_future().wait();

    std::vector<int32> expected(100);
    for (int32 i = 0; i < 100; ++i) {
        expected[static_cast<size_t>(i)] = i;
    }
    EXPECT_EQ(looper->values, expected);
    for (std::thread::id thread : looper->threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, looper->threads.front());
    }
    looper->Quit();
}

TEST(Looper, QuitRequestedDecidesWhetherTheLoopEnds) {
    // Tells, once, whether the loop went on to the message after the quit request (true) or
    // ended and deleted the looper before it (false).
    class Stubborn : public BLooper {
    public:
        explicit Stubborn(std::promise<bool>& wentOn) : fWentOn(wentOn) {}
        ~Stubborn() override { Tell(false); }
        bool QuitRequested() override { return false; }
        void MessageReceived(BMessage* message) override {
            if (message->what == kRecord) {
                Tell(true);
            }
        }

    private:
        void Tell(bool wentOn) {
            if (!fTold) {
                fTold = true;
                fWentOn.set_value(wentOn);
            }
        }
        std::promise<bool>& fWentOn;
        bool fTold = false;
    };
    std::promise<bool> wentOn;
    auto* looper = new Stubborn(wentOn);
    // Both are queued before the loop starts, so it meets them in this order.
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->PostMessage(kRecord);
    looper->Run();
    ASSERT_TRUE(wentOn.get_future().get());
    looper->Quit();
}

TEST(Messenger, RefusesAMessageForALooperThatIsGone) {
    auto* looper = new BLooper;
    looper->Run();
    const BMessenger messenger(looper);
    EXPECT_TRUE(messenger.IsValid());
    looper->Quit();
    EXPECT_FALSE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage(kRecord), B_BAD_PORT_ID);
}

TEST(Messenger, NeedsAHandlerThatBelongsToALooper) {
    BHandler loose;
    status_t status = B_OK;
    const BMessenger messenger(&loose, nullptr, &status);
    EXPECT_EQ(status, B_BAD_HANDLER);
    EXPECT_FALSE(messenger.IsValid());
}

}  // namespace
