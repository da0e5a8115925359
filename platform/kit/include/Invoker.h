// Objects that send a message to a target when they are invoked.
#pragma once

#include <Message.h>
#include <Messenger.h>

#include <memory>

class BInvoker {
public:
    explicit BInvoker(BMessage* message = nullptr);
    virtual ~BInvoker();

    // Takes ownership of the message.
    void SetMessage(BMessage* message);
    BMessage* Message() const { return fMessage.get(); }
    uint32 Command() const { return fMessage ? fMessage->what : 0; }

    // Aims at the handler in its looper (or the looper itself when no handler is given).
    status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    status_t SetTarget(BMessenger messenger);
    BMessenger Messenger() const { return fTarget; }
    bool HasTarget() const { return fTarget.IsValid(); }

    // Sends a copy of the given message, or of the invoker's own, to the target.
    virtual status_t Invoke(const BMessage* message = nullptr);

private:
    std::unique_ptr<BMessage> fMessage;
    BMessenger fTarget;
};
