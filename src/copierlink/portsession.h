// The port device for the length of one copier action: opened at its start, closed exactly once
// at its end, or by the handshake when the copier stops answering, whichever comes first.
#pragma once

#include <string>

class PortSession {
public:
    PortSession() = default;
    ~PortSession();  // closes the device if an action left it open

    PortSession(const PortSession&) = delete;
    PortSession& operator=(const PortSession&) = delete;

    // Opens the port device; false, with the driver's words in failure, when it cannot be opened.
    bool Open(std::string& failure);
    // Closes the device if it is open; false, with the driver's words in failure, when the close
    // failed (the device is closed all the same). Later requests go nowhere.
    bool Close(std::string& failure);

    bool IsOpen() const { return fOpen; }
    // The errno of the last open that failed.
    int OpenError() const { return fOpenError; }
    // The driver's descriptor: the open one, or the number of the last one after its close.
    int Descriptor() const { return fDescriptor; }

private:
    int fDescriptor = -1;
    bool fOpen = false;
    int fOpenError = 0;
};
