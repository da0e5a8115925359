#include "WindowRegistry.h"

#include <Window.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "KitBackend.h"

namespace {
std::mutex gWindowsMutex;
std::condition_variable gWindowGone;
std::vector<BWindow*> gWindows;
}  // namespace

namespace kit::internal {

void RegisterWindow(BWindow* window) {
    std::lock_guard lock(gWindowsMutex);
    gWindows.push_back(window);
}

void UnregisterWindow(BWindow* window) {
    {
        std::lock_guard lock(gWindowsMutex);
        gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
    }
    gWindowGone.notify_all();
}

int CountWindows() {
    std::lock_guard lock(gWindowsMutex);
    return static_cast<int>(gWindows.size());
}

BWindow* WindowAt(int index) {
    std::lock_guard lock(gWindowsMutex);
    return index >= 0 && index < static_cast<int>(gWindows.size())
               ? gWindows[static_cast<size_t>(index)]
               : nullptr;
}

void QuitAllWindows() {
    std::vector<BWindow*> windows;
    {
        std::lock_guard lock(gWindowsMutex);
        windows = gWindows;
    }
    for (BWindow* window : windows) {
        if (window->Thread() >= 0) {
            PostToWindow(window, BMessage(kEndWindow));
        } else {
            window->Quit();  // it never ran: Quit deletes it at once
        }
    }
    std::unique_lock lock(gWindowsMutex);
    gWindowGone.wait(lock, [] { return gWindows.empty(); });
}

}  // namespace kit::internal
