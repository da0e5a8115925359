// Which loopers exist, so that a message for one that is gone is refused instead of delivered to
// freed memory. Messengers, backends and the application go through it.
#pragma once

#include <Message.h>

class BHandler;
class BLooper;

namespace kit::internal {

void RegisterLooper(BLooper* looper);
void UnregisterLooper(BLooper* looper);
bool IsLooperAlive(const BLooper* looper);
// Posts the message if the looper still exists; false when it is gone or has stopped.
bool PostToLiveLooper(const BLooper* looper, const BMessage& message, BHandler* handler);

}  // namespace kit::internal
