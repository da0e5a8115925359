/*
 * Turns a handler or looper into tokens once, at construction, and turns the tokens back into live
 * objects at each use. Sending therefore never follows a pointer kept from earlier.
 */
#include <Handler.h>
#include <Looper.h>
#include <Messenger.h>

#include "Tokens.h"

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (handler != nullptr) {
        const BLooper* owner = handler->Looper();
        // A handler must already belong to a looper, and a looper given beside it must be that
        // same one; otherwise neither token is set.
        if (owner == nullptr || (looper != nullptr && looper != owner)) {
            status = B_BAD_HANDLER;
        } else {
            fHandlerToken = handler->fToken;
            fLooperToken = owner->fToken;
        }
    } else if (looper != nullptr) {
        fLooperToken = looper->fToken;
    } else {
        status = B_BAD_VALUE;
    }
    if (result != nullptr) {
        *result = status;
    }
}

bool BMessenger::IsValid() const {
    return fLooperToken != kit::internal::kNoToken && kit::internal::IsLooperAlive(fLooperToken);
}

status_t BMessenger::SendMessage(const BMessage* message) const {
    if (message == nullptr) {
        return B_BAD_VALUE;
    }
    // This status stands when the looper is gone, since the work is then not run. Enqueue runs
    // under the registry's non-recursive lock, so it must not call back into the registry.
    status_t status = B_BAD_PORT_ID;
    kit::internal::WithLiveLooper(
        fLooperToken, [&](BLooper& looper) { status = looper.Enqueue(*message, fHandlerToken); });
    return status;
}

status_t BMessenger::SendMessage(uint32 command) const {
    BMessage message(command);
    return SendMessage(&message);
}

BHandler* BMessenger::Target(BLooper** looper) const {
    if (looper != nullptr) {
        *looper = kit::internal::LiveLooper(fLooperToken);
    }
    return fHandlerToken != kit::internal::kNoToken ? kit::internal::LiveHandler(fHandlerToken)
                                                    : nullptr;
}
