/*
 * Pairs a message it owns with a target and sends the one to the other on Invoke.
 */
#include <Invoker.h>

BInvoker::BInvoker(BMessage* message) : fMessage(message) {}

BInvoker::~BInvoker() = default;

void BInvoker::SetMessage(BMessage* message) {
    fMessage.reset(message);
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
    status_t status = B_OK;
    BMessenger messenger(handler, looper, &status);
    // A messenger that could not be made leaves the earlier target in place.
    if (status == B_OK) {
        fTarget = messenger;
    }
    return status;
}

status_t BInvoker::SetTarget(BMessenger messenger) {
    fTarget = messenger;
    return B_OK;
}

status_t BInvoker::Invoke(const BMessage* message) {
    // A message passed in goes before the stored one, which stays unchanged.
    const BMessage* invoked = message != nullptr ? message : fMessage.get();
    if (invoked == nullptr) {
        return B_BAD_VALUE;
    }
    return fTarget.SendMessage(invoked);
}
