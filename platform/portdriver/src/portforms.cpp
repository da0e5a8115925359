/*
 * Turns the table of port forms into help text and answers questions about a port name by running
 * it through ParsePortName, so a name is accepted here exactly when it parses.
 */
#include "portforms.h"

#include "portparameter.h"

namespace portdriver {

std::string PortFormsText() {
    std::string text;
    for (const PortForm& form : kPortForms) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::string(form.form) + " (" + form.meaning + ")";
    }
    return text;
}

bool IsPortName(const std::string& name, std::string& reason) {
    PortParameter parameter;
    Failure failure;
    if (!ParsePortName(name, NameOrigin(name), parameter, failure)) {
        reason = failure.message;
        return false;
    }
    return true;
}

// A name that does not parse gives the same untouched target as one that is neither ppdev nor io;
// the reason is dropped here, and IsPortName is the one that passes it on.
PortTarget TargetOf(const std::string& name) {
    PortParameter parameter;
    Failure failure;
    PortTarget target;
    if (!ParsePortName(name, NameOrigin(name), parameter, failure)) {
        return target;
    }
    if (const auto* ppdev = std::get_if<PpdevParameter>(&parameter)) {
        target.ppdevDevice = ppdev->path;
    } else if (const auto* io = std::get_if<IoParameter>(&parameter)) {
        target.ioBase = io->base;
    }
    return target;
}

std::string PpdevPortName(const std::string& device) {
    return "ppdev:" + device;
}

}  // namespace portdriver
