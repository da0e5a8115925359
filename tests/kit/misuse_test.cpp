// Misuse the kit stops the program for, as the platform's kit does in a debug build; this test
// links the core built with those checks whatever the build type.
#include <gtest/gtest.h>

#include <Looper.h>
#include <View.h>
#include <Window.h>

#include <thread>

namespace {

BView* NewView(const char* name) {
    return new BView(BRect(0, 0, 9, 9), name, B_FOLLOW_NONE, 0);
}

class Misuse : public testing::Test {
protected:
    // The dying child runs the test afresh rather than forking a process whose other threads
    // (the kit's registries, a window's looper) would be missing.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Misuse, AViewIsAddedOnceAndMayBeAddedAgainAfterItLeftItsParent) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "misuse", B_TITLED_WINDOW, 0);
    BView* parent = NewView("parent");
    BView* child = NewView("child");
    window->AddChild(parent);
    parent->AddChild(child);
    EXPECT_EQ(child->Parent(), parent);
    ASSERT_TRUE(child->RemoveSelf());
    window->AddChild(child);
    EXPECT_EQ(child->Window(), window);
    window->Quit();
}

TEST_F(Misuse, AddingAViewThatAlreadyHasAParentStopsTheProgram) {
    EXPECT_DEATH(
        {
            BView* parent = NewView("parent");
            BView* other = NewView("other");
            BView* child = NewView("child");
            parent->AddChild(child);
            other->AddChild(child);
        },
        "misuse: BView::AddChild: the view already has a parent");
    EXPECT_DEATH(
        {
            auto* window = new BWindow(BRect(0, 0, 99, 99), "misuse", B_TITLED_WINDOW, 0);
            BView* parent = NewView("parent");
            BView* child = NewView("child");
            parent->AddChild(child);
            window->AddChild(child);
        },
        "misuse: BView::AddChild: the view already has a parent");
}

TEST_F(Misuse, ALooperIsUnlockedAsOftenAsItWasLocked) {
    BLooper looper;
    ASSERT_TRUE(looper.Lock());
    ASSERT_TRUE(looper.Lock());
    looper.Unlock();
    EXPECT_TRUE(looper.IsLocked());
    looper.Unlock();
    EXPECT_FALSE(looper.IsLocked());
}

TEST_F(Misuse, UnlockingALooperThatIsNotLockedStopsTheProgram) {
    EXPECT_DEATH(
        {
            BLooper looper;
            looper.Unlock();
        },
        "misuse: BLooper::Unlock: the looper is not locked by this thread");
    // Locked, but by another thread.
    EXPECT_DEATH(
        {
            BLooper looper;
            std::thread([&looper] { looper.Lock(); }).join();
            looper.Unlock();
        },
        "misuse: BLooper::Unlock: the looper is not locked by this thread");
}

}  // namespace
