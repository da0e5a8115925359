#include <Handler.h>
#include <Looper.h>
#include <Messenger.h>

#include "LooperRegistry.h"

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (handler != nullptr) {
        BLooper* owner = handler->Looper();
        if (owner == nullptr || (looper != nullptr && looper != owner)) {
            status = B_BAD_HANDLER;
        } else {
            fHandler = const_cast<BHandler*>(handler);
            fLooper = owner;
        }
    } else if (looper != nullptr) {
        fLooper = const_cast<BLooper*>(looper);
    } else {
        status = B_BAD_VALUE;
    }
    if (result != nullptr) {
        *result = status;
    }
}

bool BMessenger::IsValid() const {
    return fLooper != nullptr && kit::internal::IsLooperAlive(fLooper);
}

status_t BMessenger::SendMessage(const BMessage* message) const {
    if (message == nullptr) {
        return B_BAD_VALUE;
    }
    if (fLooper == nullptr || !kit::internal::PostToLiveLooper(
                                  fLooper, *message, fHandler != nullptr ? fHandler : fLooper)) {
        return B_BAD_PORT_ID;
    }
    return B_OK;
}

status_t BMessenger::SendMessage(uint32 command) const {
    BMessage message(command);
    return SendMessage(&message);
}

BHandler* BMessenger::Target(BLooper** looper) const {
    if (looper != nullptr) {
        *looper = fLooper;
    }
    return fHandler;
}
