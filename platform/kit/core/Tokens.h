// Tokens: how messengers and queued messages name handlers and loopers. A token is given once and
// never again, so a message for a handler or looper that is gone is refused (or dropped) instead
// of reaching a new one that was made at the same address.
#pragma once

#include <SupportDefs.h>

#include <functional>

class BHandler;
class BLooper;

namespace kit::internal {

using Token = uint64;
// No handler: a message for the looper itself.
inline constexpr Token kNoToken = 0;

// Every handler (a looper too) has its token from its construction to its destruction.
Token RegisterHandler(BHandler* handler);
void UnregisterHandler(Token token);
// The handler of that token while it exists, else null.
BHandler* LiveHandler(Token token);

// A looper can take messages from its construction until its destruction begins.
void RegisterLooper(Token token, BLooper* looper);
void UnregisterLooper(Token token);
bool IsLooperAlive(Token token);
BLooper* LiveLooper(Token token);
// Runs work on the looper of that token if it still exists; it cannot be deleted meanwhile.
// False, and work is not run, when it is gone.
bool WithLiveLooper(Token token, const std::function<void(BLooper&)>& work);

}  // namespace kit::internal
