// The simulated copier: a port whose data register is latched at every change of the strobe
// (control bit 0), whose frames reach a simulated copier memory, and whose session is written into
// a directory at close (wire.bin, memory.bin, header.bin and, with "requests", requests.log).
#pragma once

#include <memory>
#include <string>

#include "port.h"
#include "portparameter.h"

namespace portdriver {

// Opens the directory a session records into, once it is one this user may write files into;
// -1 with failure filled in where it is not.
int OpenSimDirectory(const std::string& name, Failure& failure);

// Starts a fresh session; nullptr with failure filled in when the directory cannot take its files.
std::unique_ptr<Port> OpenSim(const SimParameter& parameter, Failure& failure);

}  // namespace portdriver
