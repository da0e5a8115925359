#include <Application.h>
#include <Window.h>

#include "KitBackend.h"
#include "WindowRegistry.h"

BApplication* be_app = nullptr;

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(signature != nullptr ? signature : "") {
    be_app = this;
    kit::CurrentBackend().ApplicationCreated(*this);
}

BApplication::~BApplication() {
    if (be_app == this) {
        be_app = nullptr;
    }
}

thread_id BApplication::Run() {
    kit::CurrentBackend().RunApplication(*this);
    kit::internal::QuitAllWindows();
    return Thread();
}

void BApplication::Quit() {
    EndLoop();
    kit::CurrentBackend().ApplicationQuit(*this);
}

int32 BApplication::CountWindows() const {
    return kit::internal::CountWindows();
}

BWindow* BApplication::WindowAt(int32 index) const {
    return kit::internal::WindowAt(index);
}
