/*
 * Registers each handler under a token for its lifetime; on destruction it also leaves its looper,
 * unless it is that looper.
 */
#include <Handler.h>
#include <Looper.h>

#include "Tokens.h"

BHandler::BHandler(const char* name)
    : fName(name != nullptr ? name : ""), fToken(kit::internal::RegisterHandler(this)) {}

BHandler::~BHandler() {
    kit::internal::UnregisterHandler(fToken);
    if (fLooper != nullptr && fLooper != this) {
        fLooper->RemoveHandler(this);
    }
}

void BHandler::MessageReceived(BMessage*) {}
