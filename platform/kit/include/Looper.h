// Loopers: a message queue and the thread that empties it.
#pragma once

#include <Handler.h>
#include <Message.h>
#include <SupportDefs.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr);
    ~BLooper() override;

    // Starts the looper's own thread, which handles the queued messages one at a time, in order.
    virtual thread_id Run();
    // Ends the loop and deletes the looper. On the looper's own thread the loop stops once the
    // current message is handled; from any other thread Quit waits for that to happen.
    virtual void Quit();
    // Asked before a B_QUIT_REQUESTED message ends the loop; the base agrees.
    virtual bool QuitRequested();

    // Queues a copy of the message for the handler (the looper itself when none is given).
    status_t PostMessage(uint32 command);
    status_t PostMessage(const BMessage* message, BHandler* handler = nullptr);

    // Hands one message to its handler; B_QUIT_REQUESTED for the looper asks QuitRequested.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);

    bool Lock();
    void Unlock();
    bool IsLocked() const;
    // The kit's own: whether the caller may touch the looper and its handlers now. It may while it
    // holds the lock, and, as on the platform, the thread that made the looper may until Run
    // starts its loop: before that, no other thread handles its messages.
    bool IsOwnedByCaller() const;

    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    // The caller must own the looper (IsOwnedByCaller).
    int32 CountHandlers() const;

    // The message being handled, while a handler runs on the looper's thread.
    BMessage* CurrentMessage() const { return fCurrentMessage; }
    thread_id Thread() const { return fThreadId.load(); }
    // Whether the caller is the thread that handles this looper's messages.
    bool IsLooperThread() const;

    // For the kit's backends, which run the application's loop on the main thread:
    // runs the loop on the calling thread until it ends...
    void RunLoop();
    // ...or, from an event loop of their own, handles every message queued now on the calling
    // thread; false once the loop has ended.
    bool DispatchPending();
    // Called from the posting thread after every post and when the loop ends.
    void SetWakeHook(std::function<void()> hook);
    bool LoopEnded() const { return fQuitting.load(); }

protected:
    // Lets go of every handler but the looper itself, as the destructor does. A subclass whose end
    // others wait for calls it before it tells them, so that nothing of theirs is touched after.
    void ReleaseHandlers();

    // Marks the loop as ended and wakes it, without deleting the looper.
    void EndLoop();

    // A call on the looper's thread every interval while the loop runs; 0 turns it off.
    void SetTickInterval(bigtime_t interval);
    virtual void Tick() {}

private:
    friend class BMessenger;

    // A queued message names its handler by the handler's token: one removed (or deleted) before
    // the message's turn gets nothing, and neither does a handler made later at its address.
    struct Envelope {
        BMessage message;
        uint64 handler;
    };

    enum class Next { Message, Tick, Ended, Empty };

    void ThreadMain();
    // Queues a copy for the handler of that token (the looper itself for none); refused once the
    // loop has ended.
    status_t Enqueue(const BMessage& message, uint64 handlerToken);
    Next TakeNext(Envelope& next, bool wait);
    void Deliver(Envelope& envelope);
    void Wake();

    mutable std::mutex fQueueMutex;
    std::condition_variable fQueueChanged;
    std::deque<Envelope> fQueue;
    std::function<void()> fWakeHook;
    std::chrono::microseconds fTickInterval{0};
    std::chrono::steady_clock::time_point fNextTick;

    std::recursive_mutex fLock;
    std::atomic<int> fLockCount{0};
    std::atomic<std::thread::id> fLockOwner{};

    std::vector<BHandler*> fHandlers;
    BMessage* fCurrentMessage = nullptr;
    std::thread fThread;
    std::atomic<thread_id> fThreadId{-1};
    std::atomic<std::thread::id> fLoopThread{};
    const std::thread::id fMaker = std::this_thread::get_id();
    std::atomic<bool> fLoopStarted{false};
    std::atomic<bool> fQuitting{false};
    bool fJoinedByQuitter = false;  // Quit from another thread joins the thread and deletes
};
