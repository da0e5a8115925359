// The parallel-port driver device, reached as the program always reached it: open its path, send
// read and write requests with an 8-byte record, close it.
//
// Behind the device stands one backend, chosen by the environment variable DRAVLET_PORT when the
// device is opened:
//   unset, or ppdev:PATH             Linux ppdev (PATH defaults to /dev/parport0)
//   io:0xADDR                        x86 port I/O at base ADDR (needs root or CAP_SYS_RAWIO)
//   sim:DIR[,requests][,busy=K][,dead]  a simulated copier that records what it received in DIR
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

// Opens the device at path (kDevicePath) on the backend DRAVLET_PORT names. Returns a descriptor,
// or -1 with errno set; LastError() then says what went wrong in words for the user.
int open(const char* path, int flags);
// One request on an open descriptor; -1 with errno set (EBADF for a descriptor that is not open).
int ioctl(int fd, unsigned long request, void* record, size_t length);
// Closes the device; the backend finishes its work (the simulated copier writes its files).
int close(int fd);

// The message for the last open that failed on this thread: names the device and the reason.
const char* LastError();

}  // namespace portdriver
