// The checks an open of a port makes before it writes anything, made alone: so that
// dravlet-cli ports --use refuses a port that would fail at the next copier action.
#include <unistd.h>

#include "ioport.h"
#include "portforms.h"
#include "portparameter.h"
#include "ppdevport.h"
#include "simport.h"

namespace portdriver {
namespace {

struct OpenCheck {
    Failure& failure;

    bool operator()(const PpdevParameter& ppdev) const {
        return CheckPpdevNode(ppdev.path, failure);
    }
    bool operator()(const IoParameter& io) const { return IsParallelPortBase(io.base, failure); }
    bool operator()(const SimParameter& sim) const {
        const int directory = OpenSimDirectory(sim.directory, failure);
        if (directory < 0) {
            return false;
        }
        ::close(directory);
        return true;
    }
};

}  // namespace

std::string CompletePortName(const std::string& name) {
    return name.starts_with('/') ? PpdevPortName(name) : name;
}

bool CheckPortOpens(const std::string& name, std::string& reason) {
    PortParameter parameter;
    Failure failure;
    if (!ParsePortName(name, NameOrigin(name), parameter, failure) ||
        !std::visit(OpenCheck{failure}, parameter)) {
        reason = failure.message;
        return false;
    }
    return true;
}

}  // namespace portdriver
