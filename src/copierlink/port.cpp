// Port access and the copier's byte handshake: every byte for the copier goes out through tx.
#include <portdriver.h>

#include "copierlink.h"
#include "linkfacts.h"

namespace {

constexpr unsigned char kReadyBit = 0x80;   // status register, the port's inverted Busy line
constexpr unsigned char kStrobeBit = 0x01;  // control register
constexpr int kFurtherReadings = copierlink::kReadyReadings - 1;  // after the first

}  // namespace

unsigned char CopierLink::outputb(unsigned long address, unsigned char value) {
    portdriver::Record record{static_cast<uint32_t>(address), value, {}};
    portdriver::ioctl(port.Descriptor(), portdriver::kWriteRegister, &record, 0);
    return record.data;
}

// A request that fails leaves the data byte 0, which reads as "not ready" on the status register.
unsigned char CopierLink::inputb(unsigned long address) {
    portdriver::Record record{static_cast<uint32_t>(address), 0, {}};
    portdriver::ioctl(port.Descriptor(), portdriver::kReadRegister, &record, 0);
    return record.data;
}

void CopierLink::tx(unsigned char value) {
    if (PortClosed()) {
        return;
    }
    unsigned char status = inputb(lpt + 1);
    for (int reading = 0; (status & kReadyBit) == 0 && reading < kFurtherReadings; ++reading) {
        status = inputb(lpt + 1);
    }
    if ((status & kReadyBit) == 0) {
        // The copier is gone or switched off. The descriptor is closed here, once; from now on
        // tx and strobe send nothing, and the action reports it when it ends.
        port.Close(closefailure);
        return;
    }
    outputb(lpt, value);
    strobe();
}

// One change of the strobe line marks a byte: the line is flipped, not pulsed.
void CopierLink::strobe() {
    if (PortClosed()) {
        return;
    }
    outputb(lpt + 2, inputb(lpt + 2) ^ kStrobeBit);
}
