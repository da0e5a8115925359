// A way to send messages to a handler in a looper, from any thread.
#pragma once

#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BMessenger {
public:
    BMessenger() = default;
    // Aims at the handler within its looper, or at the looper itself when no handler is given.
    explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
                        status_t* result = nullptr);

    bool IsValid() const;
    // Posts a copy of the message; B_BAD_PORT_ID when the looper is gone. A handler that has left
    // its looper by the time the message's turn comes gets nothing.
    status_t SendMessage(const BMessage* message) const;
    status_t SendMessage(uint32 command) const;

    // The target while it exists: the handler (null when the messenger aims at the looper itself)
    // and, in looper, its looper; null for what is gone.
    BHandler* Target(BLooper** looper) const;

    bool operator==(const BMessenger& other) const = default;

private:
    // The target is named by tokens, never by address: a looper or handler made where one that is
    // gone used to be is not the messenger's target. 0: none (for the handler: the looper itself).
    uint64 fHandlerToken = 0;
    uint64 fLooperToken = 0;
};
