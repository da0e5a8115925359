/*
 * Keeps the port's open state in fOpen, apart from the descriptor number, so Close can be called
 * repeatedly and the number outlives it.
 */
#include "portsession.h"

#include <portdriver.h>

#include <fcntl.h>

#include <cerrno>

PortSession::~PortSession() {
    std::string ignored;
    Close(ignored);
}

bool PortSession::Open(std::string& failure) {
    std::string ignored;
    Close(ignored);
    fDescriptor = portdriver::open(portdriver::kDevicePath, O_RDWR | O_NONBLOCK);
    fOpen = fDescriptor >= 0;
    if (!fOpen) {
        fOpenError = errno;
        failure = portdriver::LastError();
    }
    return fOpen;
}

bool PortSession::Close(std::string& failure) {
    if (!fOpen) {
        return true;
    }
    // Cleared before the close, so that a close that fails is not tried again by the destructor.
    fOpen = false;
    if (portdriver::close(fDescriptor) < 0) {
        failure = portdriver::LastError();
        return false;
    }
    return true;
}
