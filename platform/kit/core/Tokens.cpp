#include "Tokens.h"

#include <mutex>
#include <unordered_map>

namespace kit::internal {

namespace {

// Never destroyed: a window's detached thread may still unregister its looper while the program's
// static objects are destroyed at its end.
struct Registry {
    std::mutex mutex;
    Token lastToken = kNoToken;
    std::unordered_map<Token, BHandler*> handlers;
    std::unordered_map<Token, BLooper*> loopers;
};

Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

template <typename T>
T* Find(const std::unordered_map<Token, T*>& objects, Token token) {
    const auto found = objects.find(token);
    return found != objects.end() ? found->second : nullptr;
}

}  // namespace

Token RegisterHandler(BHandler* handler) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const Token token = ++registry.lastToken;  // 64 bits: never wraps
    registry.handlers.emplace(token, handler);
    return token;
}

void UnregisterHandler(Token token) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.handlers.erase(token);
}

BHandler* LiveHandler(Token token) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return Find(registry.handlers, token);
}

void RegisterLooper(Token token, BLooper* looper) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.loopers.emplace(token, looper);
}

void UnregisterLooper(Token token) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.loopers.erase(token);
}

bool IsLooperAlive(Token token) {
    return LiveLooper(token) != nullptr;
}

BLooper* LiveLooper(Token token) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return Find(registry.loopers, token);
}

bool WithLiveLooper(Token token, const std::function<void(BLooper&)>& work) {
    // The lock is held across the work, so the looper's destructor waits for it.
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    BLooper* looper = Find(registry.loopers, token);
    if (looper == nullptr) {
        return false;
    }
    work(*looper);
    return true;
}

}  // namespace kit::internal
