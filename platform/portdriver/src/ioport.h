// The x86 port I/O backend: the port's registers reached with in/out instructions at a base
// address, for cards that ppdev does not know or that sit elsewhere than 0x378.
#pragma once

#include <cstdint>
#include <memory>

#include "port.h"

namespace portdriver {

// The privileged calls the io backend makes; a test puts a recording fake in their place.
struct IoSystem {
    int (*ioperm)(unsigned long from, unsigned long count, int on);
    uint8_t (*in)(uint16_t address);
    void (*out)(uint16_t address, uint8_t value);
};

// Replaces the calls for the sessions opened from now on; nullptr restores the real ones.
void UseIoSystem(const IoSystem* system);

// Whether base is one an open takes: one the system lists a parallel port at or, where it lists
// none, one of the PC's own. False with failure saying why and which bases are taken.
bool IsParallelPortBase(uint16_t base, Failure& failure);

// Gains access to the three registers at base; nullptr with failure filled in when denied.
std::unique_ptr<Port> OpenIo(uint16_t base, Failure& failure);

}  // namespace portdriver
