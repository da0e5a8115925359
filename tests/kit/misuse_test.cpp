// Misuse the kit stops the program for, as the platform's kit does in a debug build; this test
// links the core built with those checks whatever the build type.
//
// A looper, and the views of a window, belong to the thread that made them until Run starts the
// loop; from then on only to a thread that holds the lock (as the loop does while a handler or a
// pulse runs).
#include <gtest/gtest.h>

#include <Box.h>
#include <Button.h>
#include <Looper.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <functional>
#include <future>
#include <thread>
#include <vector>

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

// A window whose views each setter of the table below changes.
class Setters : public BWindow {
public:
    Setters() : BWindow(BRect(0, 0, 99, 99), "setters", B_TITLED_WINDOW, 0) {
        AddChild(box);
        AddChild(label);
        AddChild(button);
    }
    BBox* box = new BBox(BRect(0, 0, 49, 49), "box");
    BStringView* label = new BStringView(BRect(0, 50, 49, 59), "label", "text");
    BButton* button = new BButton(BRect(50, 0, 99, 20), "button", "Press", nullptr);
};

struct Setter {
    const char* method;
    std::function<void(Setters&)> call;
};

const std::vector<Setter>& AllSetters() {
    static const std::vector<Setter> setters = {
        {"BStringView::SetText", [](Setters& w) { w.label->SetText("other"); }},
        {"BStringView::SetAlignment", [](Setters& w) { w.label->SetAlignment(B_ALIGN_CENTER); }},
        {"BBox::SetLabel", [](Setters& w) { w.box->SetLabel("other"); }},
        {"BBox::SetBorder", [](Setters& w) { w.box->SetBorder(B_PLAIN_BORDER); }},
        {"BControl::SetLabel", [](Setters& w) { w.button->SetLabel("other"); }},
        {"BView::SetViewColor", [](Setters& w) { w.label->SetViewColor(1, 2, 3); }},
        {"BView::SetFontSize", [](Setters& w) { w.box->SetFontSize(10); }},
        {"BWindow::SetTitle", [](Setters& w) { w.SetTitle("other"); }},
        {"BWindow::SetPulseRate", [](Setters& w) { w.SetPulseRate(0); }},
        {"BLooper::CountHandlers", [](Setters& w) { EXPECT_EQ(w.CountHandlers(), 5); }},
    };
    return setters;
}

std::string Stop(const Setter& setter) {
    return std::string("misuse: ") + setter.method + ": the looper is not locked by this thread";
}

TEST_F(Misuse, SettersMayBeCalledByTheMakerBeforeRunAndWithTheLockAfter) {
    auto* window = new Setters;
    for (const Setter& setter : AllSetters()) {
        setter.call(*window);
    }
    window->Show();
    ASSERT_TRUE(window->Lock());
    for (const Setter& setter : AllSetters()) {
        setter.call(*window);
    }
    window->Unlock();
    window->Quit();
}

TEST_F(Misuse, ASetterCalledWhileAnotherThreadMayHandleTheWindowStopsTheProgram) {
    for (const Setter& setter : AllSetters()) {
        SCOPED_TRACE(setter.method);
        // The window runs its loop: the caller does not hold its lock.
        EXPECT_DEATH(
            {
                auto* window = new Setters;
                window->Show();
                setter.call(*window);
            },
            Stop(setter));
        // Not run yet, but made by another thread.
        EXPECT_DEATH(
            {
                auto made = std::async(std::launch::async, [] { return new Setters; });
                setter.call(*made.get());
            },
            Stop(setter));
    }
}

}  // namespace
