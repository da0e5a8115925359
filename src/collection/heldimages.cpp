#include "heldimages.h"

#include <map>
#include <mutex>
#include <utility>

#include "membercopy.h"
#include "namedimage.h"

namespace {

// The window's thread and dravlet-cli's one thread hold and open them; the lock only keeps a
// test that runs both from tearing the table.
std::mutex heldLock;
std::map<std::string, std::vector<unsigned char>>& Held() {
    static std::map<std::string, std::vector<unsigned char>> held;
    return held;
}

}  // namespace

void HoldImage(const std::string& name, std::vector<unsigned char> bytes) {
    const std::lock_guard lock(heldLock);
    Held()[name] = std::move(bytes);
}

void ReleaseHeldImages() {
    const std::lock_guard lock(heldLock);
    Held().clear();
}

bool IsHeldImage(const std::string& name) {
    const std::lock_guard lock(heldLock);
    return Held().contains(name);
}

FileDescriptor OpenHeldOrNamedImage(const std::string& name, std::string& reason) {
    {
        const std::lock_guard lock(heldLock);
        const auto held = Held().find(name);
        if (held != Held().end()) {
            // Each reader gets a copy of its own: a descriptor shared would share its offset.
            MemberCopy copy;
            if (!copy.Create(reason) ||
                !copy.Write(0, held->second.data(), held->second.size(), reason)) {
                return {};
            }
            return copy.Seal(held->second.size(), reason);
        }
    }
    return OpenNamedImage(name, reason);
}
