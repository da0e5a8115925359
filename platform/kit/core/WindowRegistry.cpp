#include "WindowRegistry.h"

#include <Messenger.h>
#include <Window.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {
std::mutex gWindowsMutex;

// Never destroyed: a window's detached thread may still unregister its window while the program's
// static objects are destroyed at its end.
struct Registry {
    std::condition_variable windowGone;
    std::vector<BWindow*> windows;
};
Registry& Windows() {
    static auto* registry = new Registry;
    return *registry;
}
}  // namespace

namespace kit::internal {

void RegisterWindow(BWindow* window) {
    std::lock_guard lock(gWindowsMutex);
    Windows().windows.push_back(window);
}

void UnregisterWindow(BWindow* window) {
    Registry& registry = Windows();
    {
        std::lock_guard lock(gWindowsMutex);
        std::erase(registry.windows, window);
    }
    registry.windowGone.notify_all();
}

int CountWindows() {
    std::lock_guard lock(gWindowsMutex);
    return static_cast<int>(Windows().windows.size());
}

BWindow* WindowAt(int index) {
    std::lock_guard lock(gWindowsMutex);
    return index >= 0 && index < static_cast<int>(Windows().windows.size())
               ? Windows().windows[static_cast<size_t>(index)]
               : nullptr;
}

void QuitAllWindows() {
    // A running window may end on its own meanwhile: it is reached through a messenger, which
    // refuses the message then. One that never ran can only end here.
    std::vector<BMessenger> running;
    std::vector<BWindow*> idle;
    {
        std::lock_guard lock(gWindowsMutex);
        for (BWindow* window : Windows().windows) {
            if (window->Thread() >= 0) {
                running.emplace_back(window);
            } else {
                idle.push_back(window);
            }
        }
    }
    for (const BMessenger& window : running) {
        window.SendMessage(kEndWindow);
    }
    for (BWindow* window : idle) {
        window->Quit();  // it never ran: Quit deletes it at once
    }
    std::unique_lock lock(gWindowsMutex);
    Windows().windowGone.wait(lock, [] { return Windows().windows.empty(); });
}

}  // namespace kit::internal
