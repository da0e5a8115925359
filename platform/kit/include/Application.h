// The application object: its loop runs on the main thread.
#pragma once

#include <AppDefs.h>
#include <Looper.h>

#include <string>

class BWindow;

class BApplication : public BLooper {
public:
    explicit BApplication(const char* signature);
    ~BApplication() override;

    // Runs the application's loop on the calling thread until the application quits, then ends
    // every window that is still open and waits for their threads.
    thread_id Run() override;
    // Ends the application's loop; Run then returns.
    void Quit() override;

    // As Run starts, on its thread and before anything queued: the process's command line, when
    // it holds more than the program's name, goes to ArgvReceived (B_ARGV_RECEIVED), then
    // ReadyToRun (B_READY_TO_RUN) is called. Entries sent to the application to open
    // (B_REFS_RECEIVED, "refs") go to RefsReceived. The base does nothing with any of them.
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void RefsReceived(BMessage* message);
    virtual void ReadyToRun();
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    const char* Signature() const { return fSignature.c_str(); }

    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;

private:
    std::string fSignature;
};

extern BApplication* be_app;
