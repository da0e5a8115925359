// The Linux ppdev backend: the port behind a /dev/parportN device, claimed for the session.
#pragma once

#include <memory>
#include <string>

#include "port.h"

namespace portdriver {

// The system calls the ppdev backend makes. A test puts a recording fake in their place, since
// no parallel port is needed (or wanted) to check how registers map onto ppdev requests.
struct PpdevSystem {
    int (*open)(const char* path, int flags);
    int (*ioctl)(int descriptor, unsigned long request, void* argument);
    int (*close)(int descriptor);
};

// Replaces the system calls for the sessions opened from now on; nullptr restores the real ones.
void UsePpdevSystem(const PpdevSystem* system);

// Whether path is a ppdev device that this user may open (it exists, is a character device of
// the parport major), found without opening it; false with failure saying why and what to do.
bool CheckPpdevNode(const std::string& path, Failure& failure);

// Opens and claims the port at path; nullptr with failure filled in when that fails.
std::unique_ptr<Port> OpenPpdev(const std::string& path, Failure& failure);

}  // namespace portdriver
