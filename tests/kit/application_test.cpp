// The application's hooks on the kit's core: the process's command line before ReadyToRun, and
// entries sent to the application to open.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Application.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kSignature = "application/x-vnd.Dravlet-kit-test";

// The hooks in the order they came; the application quits once it is ready.
class HookedApplication : public BApplication {
public:
    HookedApplication() : BApplication(kSignature) {}

    void ArgvReceived(int32 argc, char** argv) override {
        calls.emplace_back("argv");
        arguments.assign(argv, argv + argc);
        lastIsNull = argv[argc] == nullptr;
    }
    void RefsReceived(BMessage* message) override {
        calls.emplace_back("refs");
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; ++i) {
            refs.push_back(ref);
        }
        PostMessage(B_QUIT_REQUESTED);
    }
    void ReadyToRun() override { calls.emplace_back("ready"); }

    std::vector<std::string> calls;
    std::vector<std::string> arguments;
    bool lastIsNull = false;
    std::vector<entry_ref> refs;
    entry_ref ref;
};

// The process's arguments as the system has them.
std::vector<std::string> ProcessArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (size_t from = 0; from < all.size();) {
        const size_t end = all.find('\0', from);
        arguments.push_back(all.substr(from, end - from));
        from = end + 1;
    }
    return arguments;
}

TEST(Application, HandsTheCommandLineToArgvReceivedBeforeReadyToRunAndRefsToRefsReceived) {
    const std::vector<std::string> expected = ProcessArguments();
    // CTest runs every test with a filter argument, so the command line holds more than the name.
    ASSERT_GT(expected.size(), 1u);

    HookedApplication app;
    // Posted before Run: it waits behind the command line and the readiness.
    BMessage open(B_REFS_RECEIVED);
    const entry_ref game("/tmp", "game.smc");
    open.AddRef("refs", &game);
    app.PostMessage(&open);
    app.Run();

    EXPECT_EQ(app.calls, (std::vector<std::string>{"argv", "ready", "refs"}));
    EXPECT_EQ(app.arguments, expected);
    EXPECT_TRUE(app.lastIsNull) << "argv ends with a null pointer, as main's does";
    EXPECT_EQ(app.refs, std::vector<entry_ref>{game});
}

}  // namespace
