// Objects that receive messages within a looper.
#pragma once

#include <SupportDefs.h>

#include <string>

class BLooper;
class BMessage;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();

    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Called on the looper's thread for each message aimed at this handler. The base drops it.
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const { return fLooper; }
    const char* Name() const { return fName.empty() ? nullptr : fName.c_str(); }
    void SetName(const char* name) { fName = name != nullptr ? name : ""; }

private:
    friend class BLooper;
    friend class BMessenger;

    std::string fName;
    BLooper* fLooper = nullptr;
    // How messengers and queued messages name this handler: never given to another, so what was
    // meant for this one cannot reach a handler made later at the same address.
    const uint64 fToken;
};
