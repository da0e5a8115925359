// The parallel-port driver device, reached as the program always reached it: open its path, send
// read and write requests with an 8-byte record, close it.
//
// Behind the device stands one backend, chosen by the environment variable DRAVLET_PORT when the
// device is opened:
//   unset, or ppdev:PATH             Linux ppdev (PATH defaults to /dev/parport0)
//   io:0xADDR                        x86 port I/O at base ADDR (needs root or CAP_SYS_RAWIO)
//   sim:DIR[,requests][,busy=K][,dead][,dead-after=N]
//                                    a simulated copier that records what it received in DIR
// The record addresses the port's registers as the first PC port does: kPortBase is the data
// register, kPortBase + 1 the status register, kPortBase + 2 the control register.
#pragma once

#include <cstddef>
#include <cstdint>

namespace portdriver {

constexpr const char* kDevicePath = "/dev/misc/parnew";
constexpr uint32_t kPortBase = 0x378;

// Request codes: 'r' reads the addressed register into the record's data byte, 'w' writes it.
enum : unsigned long {
    kReadRegister = 114,
    kWriteRegister = 119,
};

struct Record {
    uint32_t address;  // kPortBase, kPortBase + 1 or kPortBase + 2
    uint8_t data;
    uint8_t unused[3];
};
static_assert(sizeof(Record) == 8, "the driver's record is 8 bytes");

// Opens the device at path (kDevicePath) on the backend DRAVLET_PORT names, read at every open.
// Returns a real descriptor of the system (closed by close below), or -1 with errno set;
// LastError() then says what went wrong in words for the user. Any other path fails with ENOENT, a
// value of DRAVLET_PORT that is not understood with EINVAL.
int open(const char* path, int flags);
// One request on an open descriptor: record->data receives (kReadRegister) or gives
// (kWriteRegister) the byte of the register at record->address. Returns 0, or -1 with errno set:
// EBADF for a descriptor that open did not return or that is closed, EINVAL for another address
// or request, EFAULT for no record. Takes no lock: a descriptor must not be closed on one thread
// while another thread's request on it is under way.
int ioctl(int fd, unsigned long request, void* record, size_t length);
// Closes the device and its descriptor, once: the backend finishes its work (the simulated copier
// writes its files). -1 with errno set and LastError() when that work failed (the descriptor is
// closed all the same), or with EBADF for a descriptor that is not open.
int close(int fd);

// The message for the last open or close that failed on this thread: names the device (or the
// directory) and the reason, and what the user can do about it.
const char* LastError();

}  // namespace portdriver
