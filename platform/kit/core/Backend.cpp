#include <atomic>

#include "KitBackend.h"
#include "LooperRegistry.h"

#include <Window.h>

namespace {
std::atomic<kit::Backend*> gBackend{nullptr};
}  // namespace

namespace kit {

Backend& CurrentBackend() {
    Backend* backend = gBackend.load();
    return backend != nullptr ? *backend : DefaultBackend();
}

void SetBackend(Backend* backend) {
    gBackend = backend;
}

bool PostToWindow(const BWindow* window, const BMessage& message) {
    const BLooper* looper = window;
    return internal::PostToLiveLooper(looper, message, const_cast<BWindow*>(window));
}

}  // namespace kit
