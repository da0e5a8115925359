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
    // Posts a copy of the message; B_BAD_PORT_ID when the looper is gone.
    status_t SendMessage(const BMessage* message) const;
    status_t SendMessage(uint32 command) const;

    BHandler* Target(BLooper** looper) const;

    bool operator==(const BMessenger& other) const = default;

private:
    BHandler* fHandler = nullptr;
    BLooper* fLooper = nullptr;
};
