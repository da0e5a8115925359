// Loopers and messengers: order, threads, locking, quitting, and messages for loopers and handlers
// that are gone.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

#include <cstddef>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Test thread and loop meet through promises: a handler fulfils one at a known message and the
// test waits on its future, so no test depends on timing. Messages posted before Run wait in the
// queue, which lets several tests fix the whole order before the loop starts. A looper takes
// messages in order, so once kLast is handled, everything queued before it has been dealt with.
// Loopers are made on the heap and deleted by Quit. Two classes reuse one fixed address to show
// that a messenger tells a new target from a gone one.
constexpr uint32 kBlock = 1;
constexpr uint32 kRecord = 2;
constexpr uint32 kLast = 3;
constexpr uint32 kMeant = 4;

// Records the messages it handles and on which thread; kBlock holds the loop until released.
class Recorder : public BLooper {
public:
    void MessageReceived(BMessage* message) override {
        switch (message->what) {
            case kBlock:
                // Announced before waiting, so the test knows the loop is busy in here. Each
                // promise can be fulfilled once, so kBlock and kLast may reach a Recorder only
                // once each.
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
    // Queued behind the hundred records and before the release, so that waiting for it also waits
    // for them; values can then be read without the lock.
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
        // If the loop ended at the quit request, this is the only sign the test gets; without it
        // the wait would not end.
        ~Stubborn() override { Tell(false); }
        bool QuitRequested() override { return false; }
        void MessageReceived(BMessage* message) override {
            if (message->what == kRecord) {
                Tell(true);
            }
        }

    private:
        void Tell(bool wentOn) {
            // After kRecord told true, Quit deletes the looper and the destructor tells again; a
            // second set_value would throw out of it.
            if (!fTold) {
                fTold = true;
                fWentOn.set_value(wentOn);
            }
        }
        // Held by the test, since the looper may be gone before the answer is read.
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

// Makes every object of the class Object in one fixed place, so that a new one is made exactly
// where the last one was, as the allocator may do with any object.
template <typename Object>
class InOnePlace {
public:
    // Keeps no account of use: a second living object of the class would overwrite the first. Each
    // class gets its own fPlace.
    static void* operator new(size_t size) {
        EXPECT_LE(size, sizeof fPlace);
        return fPlace;
    }
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static inline unsigned char fPlace[4096];
};

// Records what it handles.
class Tenant : public BLooper, public InOnePlace<Tenant> {
public:
    void MessageReceived(BMessage* message) override {
        std::lock_guard lock(mutex);
        handled.push_back(message->what);
        if (message->what == kLast) {
            last.set_value();
        }
    }

    std::vector<uint32> Handled() {
        // Waiting for kLast first makes the list complete; get_future works once per promise, so
        // Handled can be called only once.
        last.get_future().wait();
        std::lock_guard lock(mutex);
        return handled;
    }

private:
    std::mutex mutex;
    std::vector<uint32> handled;
    std::promise<void> last;
};

TEST(Messenger, ALooperMadeWhereAGoneOneWasIsNotItsTarget) {
    auto* gone = new Tenant;
    gone->Run();
    const BMessenger old(gone);
    gone->Quit();

    auto* tenant = new Tenant;
    ASSERT_EQ(static_cast<void*>(tenant), static_cast<void*>(gone)) << "the test needs the place";
    tenant->Run();
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(old.SendMessage(kRecord), B_BAD_PORT_ID);
    // Set to a live looper beforehand, so that a null afterwards shows Target wrote it.
    BLooper* looper = tenant;
    EXPECT_EQ(old.Target(&looper), nullptr);
    EXPECT_EQ(looper, nullptr);
    EXPECT_EQ(BMessenger(tenant).SendMessage(kLast), B_OK);
    EXPECT_EQ(tenant->Handled(), std::vector<uint32>{kLast});
    tenant->Quit();
}

// Records what it handles, and whether its looper was locked by the handling thread meanwhile.
class Member : public BHandler, public InOnePlace<Member> {
public:
    // No lock is needed for these fields: the tests read them only after the looper has handled
    // kLast.
    void MessageReceived(BMessage* message) override {
        handled.push_back(message->what);
        lockedWhileHandling = Looper()->IsLocked();
    }

    std::vector<uint32> handled;
    bool lockedWhileHandling = false;
};

TEST(Messenger, AHandlerMadeWhereAGoneOneWasIsNotItsTarget) {
    auto* looper = new Recorder;
    auto* gone = new Member;
    looper->AddHandler(gone);
    const BMessenger old(gone);
    looper->RemoveHandler(gone);
    delete gone;

    auto* member = new Member;
    ASSERT_EQ(static_cast<void*>(member), static_cast<void*>(gone)) << "the test needs the place";
    looper->AddHandler(member);
    EXPECT_EQ(old.Target(nullptr), nullptr);
    EXPECT_EQ(old.SendMessage(kRecord), B_OK) << "its looper still takes messages";
    EXPECT_EQ(BMessenger(member).SendMessage(kMeant), B_OK);
    looper->PostMessage(kLast);
    // Queue order is now kRecord for the gone handler, kMeant, kLast; had the first been matched
    // by address alone, member would have recorded it too.
    looper->Run();
    looper->last.get_future().wait();
    EXPECT_EQ(member->handled, std::vector<uint32>{kMeant}) << "only what was meant for it";
    looper->RemoveHandler(member);
    delete member;
    looper->Quit();
}

TEST(Looper, AHandlerRunsWithItsLooperLockedAndGetsNothingOnceRemoved) {
    auto* looper = new Recorder;
    Member kept, removed;
    looper->AddHandler(&kept);
    looper->AddHandler(&removed);
    // Queued before the loop runs; removed before their turn comes.
    const BMessage record(kRecord);
    looper->PostMessage(&record, &removed);
    BMessenger(&removed).SendMessage(&record);
    looper->RemoveHandler(&removed);
    looper->PostMessage(&record, &kept);
    looper->PostMessage(kLast);
    looper->Run();
    looper->last.get_future().wait();
    EXPECT_TRUE(removed.handled.empty());
    {
        // Nor is what was meant for it handled by the looper in its place.
        std::lock_guard lock(looper->mutex);
        EXPECT_TRUE(looper->values.empty()) << "the looper took the removed handler's messages";
    }
    EXPECT_EQ(kept.handled, std::vector<uint32>{kRecord});
    EXPECT_TRUE(kept.lockedWhileHandling);
    EXPECT_FALSE(looper->IsLocked()) << "by this thread";
    looper->RemoveHandler(&kept);
    looper->Quit();
}

TEST(Looper, APostWhileTheLoopEndsIsRefused) {
    // Quits from its own handler, then posts to itself and through a messenger.
    class Quitter : public BLooper {
    public:
        void MessageReceived(BMessage*) override {
            // Called on the loop's own thread, Quit returns and the object is still used after it;
            // both posts below must be refused all the same.
            Quit();
            posted.set_value({PostMessage(kRecord), BMessenger(this).SendMessage(kRecord)});
        }
        std::promise<std::pair<status_t, status_t>> posted;
    };
    auto* looper = new Quitter;
    // Taken before the loop starts, since the looper deletes itself and must not be touched
    // afterwards.
    auto posted = looper->posted.get_future();
    looper->PostMessage(kBlock);
    looper->Run();
    EXPECT_EQ(posted.get(), std::make_pair(status_t{B_BAD_PORT_ID}, status_t{B_BAD_PORT_ID}));
}

TEST(Messenger, NeedsAHandlerThatBelongsToALooper) {
    BHandler loose;
    // Starts as B_OK so that B_BAD_HANDLER must come from the constructor; loose was added to no
    // looper.
    status_t status = B_OK;
    const BMessenger messenger(&loose, nullptr, &status);
    EXPECT_EQ(status, B_BAD_HANDLER);
    EXPECT_FALSE(messenger.IsValid());
}

}  // namespace
