/*
 * Runs a message loop that hands queued messages to handlers one at a time, under the looper's
 * lock. Posts enter fQueue under fQueueMutex; TakeNext takes them out in order, and Deliver finds
 * the handler and dispatches. The queue mutex is free during dispatch, so a handler may post to
 * its own looper. The loop runs on a thread started by Run, or on the thread that calls RunLoop or
 * DispatchPending. A looper started with Run is deleted by that thread or by its quitter, so it
 * must come from new.
 */
#include <AppDefs.h>
#include <Looper.h>

#include <algorithm>

#include <unistd.h>

#include "Misuse.h"
#include "Tokens.h"

namespace {

// Holds the looper's lock for a scope, so that no way out of it leaves the looper locked.
class LooperLock {
public:
    explicit LooperLock(BLooper& looper) : fLooper(looper) { fLooper.Lock(); }
    ~LooperLock() { fLooper.Unlock(); }
    LooperLock(const LooperLock&) = delete;
    LooperLock& operator=(const LooperLock&) = delete;

private:
    BLooper& fLooper;
};

}  // namespace

BLooper::BLooper(const char* name) : BHandler(name) {
    AddHandler(this);
    kit::internal::RegisterLooper(fToken, this);
}

BLooper::~BLooper() {
    kit::internal::UnregisterLooper(fToken);
    for (BHandler* handler : fHandlers) {
        // Handlers may outlive the looper; without this their destructors would call RemoveHandler
        // on a dead one.
        handler->fLooper = nullptr;
    }
}

// Cuts the other handlers loose without deleting them; the looper stays in its own list.
void BLooper::ReleaseHandlers() {
    for (BHandler* handler : fHandlers) {
        if (handler != this) {
            handler->fLooper = nullptr;
        }
    }
    std::erase_if(fHandlers, [this](const BHandler* handler) { return handler != this; });
}

thread_id BLooper::Run() {
    // Holding the queue lock until fThread is stored keeps the new thread from ending (and
    // detaching fThread) before it has been assigned.
    std::lock_guard lock(fQueueMutex);
    if (!fThread.joinable()) {
        fLoopStarted = true;
        fThread = std::thread(&BLooper::ThreadMain, this);
    }
    return fThreadId.load();
}

void BLooper::ThreadMain() {
    {
        std::lock_guard lock(fQueueMutex);
        fThreadId = static_cast<thread_id>(gettid());
    }
    RunLoop();

    std::unique_lock lock(fQueueMutex);
    // Exactly one side deletes the looper: a Quit on another thread that is waiting in join, or
    // else this thread, which must first detach itself because a joinable std::thread may not be
    // destroyed.
    if (fJoinedByQuitter) {
        return;
    }
    fThread.detach();
    // The mutex is a member, so it must be released before the delete.
    lock.unlock();
    delete this;
}

// Called from another thread, this returns only after the loop has ended and the looper is gone.
// That caller must not hold the looper's lock, or a delivery waiting for it would keep join from
// returning.
void BLooper::Quit() {
    if (IsLooperThread()) {
        EndLoop();  // ThreadMain deletes the looper once the current message is handled
        return;
    }
    std::unique_lock lock(fQueueMutex);
    if (!fThread.joinable()) {
        lock.unlock();
        delete this;
        return;
    }
    fJoinedByQuitter = true;
    fQuitting = true;
    fQueueChanged.notify_all();
    // ThreadMain needs this mutex to read fJoinedByQuitter, so holding it through join would
    // deadlock.
    lock.unlock();
    fThread.join();
    delete this;
}

bool BLooper::QuitRequested() {
    return true;
}

void BLooper::EndLoop() {
    {
        std::lock_guard lock(fQueueMutex);
        // Set under the mutex, so a loop about to wait cannot miss it. Messages still queued are
        // dropped, since TakeNext looks at this flag first.
        fQuitting = true;
    }
    fQueueChanged.notify_all();
    Wake();
}

status_t BLooper::PostMessage(uint32 command) {
    BMessage message(command);
    return PostMessage(&message);
}

status_t BLooper::PostMessage(const BMessage* message, BHandler* handler) {
    if (message == nullptr) {
        return B_BAD_VALUE;
    }
    // The handler travels as a token, not a pointer, so one destroyed before delivery is never
    // touched.
    return Enqueue(*message, handler != nullptr ? handler->fToken : kit::internal::kNoToken);
}

status_t BLooper::Enqueue(const BMessage& message, uint64 handlerToken) {
    {
        std::lock_guard lock(fQueueMutex);
        if (fQuitting) {
            return B_BAD_PORT_ID;
        }
        fQueue.push_back(Envelope{message, handlerToken});
    }
    fQueueChanged.notify_one();
    Wake();
    return B_OK;
}

void BLooper::Wake() {
    std::function<void()> hook;
    {
        std::lock_guard lock(fQueueMutex);
        hook = fWakeHook;
    }
    // The hook runs on a copy, outside the mutex, so it may itself post or take messages.
    if (hook) {
        hook();
    }
}

void BLooper::SetWakeHook(std::function<void()> hook) {
    std::lock_guard lock(fQueueMutex);
    fWakeHook = std::move(hook);
}

void BLooper::SetTickInterval(bigtime_t interval) {
    std::lock_guard lock(fQueueMutex);
    // Zero or a negative interval turns ticks off.
    fTickInterval = std::chrono::microseconds(std::max<bigtime_t>(interval, 0));
    fNextTick = std::chrono::steady_clock::now() + fTickInterval;
    // Wakes a waiting loop so that it takes up the new deadline.
    fQueueChanged.notify_one();
}

// Quitting goes before queued messages, and those go before ticks. With wait false it never blocks
// and never reports a tick.
BLooper::Next BLooper::TakeNext(Envelope& next, bool wait) {
    std::unique_lock lock(fQueueMutex);
    for (;;) {
        if (fQuitting) {
            return Next::Ended;
        }
        if (!fQueue.empty()) {
            next = std::move(fQueue.front());
            fQueue.pop_front();
            return Next::Message;
        }
        if (!wait) {
            return Next::Empty;
        }
        if (fTickInterval.count() == 0) {
            fQueueChanged.wait(lock);
        } else if (fQueueChanged.wait_until(lock, fNextTick) == std::cv_status::timeout) {
            // Counted from now, so late ticks are not made up: with a 100 ms interval, a tick due
            // at 100 but taken at 130 puts the next at 230. An early wake-up leaves the deadline
            // as it was.
            fNextTick = std::chrono::steady_clock::now() + fTickInterval;
            return Next::Tick;
        }
    }
}

void BLooper::RunLoop() {
    fLoopThread = std::this_thread::get_id();
    fLoopStarted = true;
    Envelope next{};
    for (;;) {
        switch (TakeNext(next, true)) {
            case Next::Message:
                Deliver(next);
                break;
            case Next::Tick: {
                const LooperLock lock(*this);
                Tick();
                break;
            }
            case Next::Ended:
            case Next::Empty:
                return;
        }
    }
}

// Handles what is queued without waiting, and returns false once the looper is quitting.
bool BLooper::DispatchPending() {
    fLoopThread = std::this_thread::get_id();
    fLoopStarted = true;
    Envelope next{};
    while (TakeNext(next, false) == Next::Message) {
        Deliver(next);
    }
    return !fQuitting;
}

void BLooper::Deliver(Envelope& envelope) {
    // Taken before the handler is looked up: RemoveHandler needs the same lock, so no other thread
    // can remove the handler during dispatch.
    const LooperLock lock(*this);
    BHandler* handler = this;
    if (envelope.handler != kit::internal::kNoToken) {
        // A handler that left the looper since the post gets nothing.
        const auto found = std::find_if(
            fHandlers.begin(), fHandlers.end(),
            [&envelope](const BHandler* member) { return member->fToken == envelope.handler; });
        if (found == fHandlers.end()) {
            return;
        }
        handler = *found;
    }
    fCurrentMessage = &envelope.message;
    DispatchMessage(&envelope.message, handler);
    fCurrentMessage = nullptr;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
    // Only a request addressed to the looper itself can end it; other handlers receive it as an
    // ordinary message.
    if (handler == this && message->what == B_QUIT_REQUESTED) {
        if (QuitRequested()) {
            Quit();
        }
        return;
    }
    handler->MessageReceived(message);
}

bool BLooper::Lock() {
    fLock.lock();
    fLockOwner = std::this_thread::get_id();
    ++fLockCount;
    return true;
}

void BLooper::Unlock() {
    kit::StopIfMisused(!IsLocked(), "BLooper::Unlock: the looper is not locked by this thread");
    // Locks nest: after two Lock calls the first Unlock keeps the owner, and the second clears it
    // while the mutex is still held.
    if (--fLockCount == 0) {
        fLockOwner = std::thread::id{};
    }
    fLock.unlock();
}

bool BLooper::IsLocked() const {
    return fLockCount.load() > 0 && fLockOwner.load() == std::this_thread::get_id();
}

bool BLooper::IsOwnedByCaller() const {
    // Until the loop starts, the thread that made the looper may use it without locking.
    return IsLocked() || (!fLoopStarted.load() && fMaker == std::this_thread::get_id());
}

void BLooper::AddHandler(BHandler* handler) {
    if (handler == nullptr || handler->fLooper == this) {
        return;
    }
    const LooperLock lock(*this);
    handler->fLooper = this;
    fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler) {
    const LooperLock lock(*this);
    auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
    // The looper cannot be removed from its own list.
    const bool removable = found != fHandlers.end() && handler != this;
    if (removable) {
        fHandlers.erase(found);
        handler->fLooper = nullptr;
    }
    return removable;
}

int32 BLooper::CountHandlers() const {
    kit::StopIfNotOwned(*this, "BLooper::CountHandlers");
    return static_cast<int32>(fHandlers.size());
}

bool BLooper::IsLooperThread() const {
    return fLoopThread.load() == std::this_thread::get_id();
}
