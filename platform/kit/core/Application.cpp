#include <Application.h>
#include <Window.h>

#include "KitBackend.h"
#include "WindowRegistry.h"

#include <string>
#include <vector>

BApplication* be_app = nullptr;

namespace {

// Never destroyed, and made on first use: it is filled before any static object is constructed.
std::vector<const char*>& ProcessArguments() {
    static auto* arguments = new std::vector<const char*>;
    return *arguments;
}

// glibc calls every initialiser of .init_array with the process's arguments before main, so the
// application knows its command line without main handing it over, as on the platform. The list
// is copied as it stands before main: libraries that take their own options out of argv (a test
// framework, a toolkit) move its pointers and leave the application's view alone. The strings
// themselves live as long as the process: copies of them would only cost a tool that is given
// thousands of file names.
void KeepArguments(int argc, char** argv, char**) {
    ProcessArguments().assign(argv, argv + argc);
}
[[gnu::section(".init_array"), gnu::used]] void (*const gKeepArguments)(int, char**,
                                                                        char**) = KeepArguments;

}  // namespace

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(signature != nullptr ? signature : "") {
    be_app = this;
    kit::CurrentBackend().ApplicationCreated(*this);
}

BApplication::~BApplication() {
    if (be_app == this) {
        be_app = nullptr;
    }
}

thread_id BApplication::Run() {
    Lock();
    if (ProcessArguments().size() > 1) {
        BMessage arguments(B_ARGV_RECEIVED);
        arguments.AddInt32("argc", static_cast<int32>(ProcessArguments().size()));
        for (const char* argument : ProcessArguments()) {
            arguments.AddString("argv", argument);
        }
        DispatchMessage(&arguments, this);
    }
    BMessage ready(B_READY_TO_RUN);
    DispatchMessage(&ready, this);
    Unlock();

    kit::CurrentBackend().RunApplication(*this);
    kit::internal::QuitAllWindows();
    return Thread();
}

void BApplication::Quit() {
    EndLoop();
    kit::CurrentBackend().ApplicationQuit(*this);
}

int32 BApplication::CountWindows() const {
    return kit::internal::CountWindows();
}

BWindow* BApplication::WindowAt(int32 index) const {
    return kit::internal::WindowAt(index);
}

void BApplication::ArgvReceived(int32, char**) {}

void BApplication::RefsReceived(BMessage*) {}

void BApplication::ReadyToRun() {}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
    if (handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
        case B_ARGV_RECEIVED: {
            // The hook gets the texts as the message holds them, in a list of its own.
            std::vector<std::string> texts;
            const char* text = nullptr;
            for (int32 i = 0; message->FindString("argv", i, &text) == B_OK; ++i) {
                texts.emplace_back(text);
            }
            std::vector<char*> argv;
            argv.reserve(texts.size() + 1);
            for (std::string& argument : texts) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ArgvReceived(static_cast<int32>(texts.size()), argv.data());
            break;
        }
        case B_REFS_RECEIVED:
            RefsReceived(message);
            break;
        case B_READY_TO_RUN:
            ReadyToRun();
            break;
        default:
            BLooper::DispatchMessage(message, handler);
            break;
    }
}
