// The simulated copier: a port whose data register is latched at every change of the strobe
// (control bit 0), whose frames reach a simulated copier memory, and whose session is written into
// a directory at close (wire.bin, memory.bin, header.bin and, with "requests", requests.log).
#pragma once

#include <memory>

#include "port.h"
#include "portparameter.h"

namespace portdriver {

// Starts a fresh session; nullptr with failure filled in when the directory cannot take its files.
std::unique_ptr<Port> OpenSim(const SimParameter& parameter, Failure& failure);

}  // namespace portdriver
