// The parallel-port driver device, reached as the program always reached it: open its path, send
// read and write requests with an 8-byte record, close it.
//
// Behind the device stands one backend, chosen when the device is opened by the port in use
// (portsetting.h: DRAVLET_PORT, else the user's port setting, else ppdev:/dev/parport0), named in
// one of the forms of portforms.h:
//   ppdev:PATH                       Linux ppdev
//   io:0xADDR                        x86 port I/O at base ADDR (needs root or CAP_SYS_RAWIO)
//   sim:DIR[,requests][,busy=K][,dead][,dead-after=N]
//                                    a simulated copier that records what it received in DIR
// The record addresses the port's registers as the first PC port does: kPortBase is the data
// register, kPortBase + 1 the status register, kPortBase + 2 the control register.
#pragma once

#include <atomic>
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

// Opens the device at path (kDevicePath) on the port in use, chosen afresh at every open.
// Returns a real descriptor of the system (closed by close below), or -1 with errno set;
// LastError() then says what went wrong in words for the user. Any other path fails with ENOENT, a
// port's name that is not understood (or a port setting that cannot be read) with EINVAL, a wait
// that WatchForInterrupt's flag ended with EINTR.
int open(const char* path, int flags);
// Opens the device on the port given by its name instead of the one in use: to check a port
// before it is chosen. Otherwise as open.
int OpenNamed(const char* port);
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

// While flag is set (nullptr: never), a wait inside open (the simulated copier waiting for another
// session's lock, which may take seconds) ends as soon as *flag is not zero, and the open fails
// with EINTR. A signal handler sets the flag: Ctrl-C must not wait for the lock.
void WatchForInterrupt(const std::atomic<int>* flag);

// The message for the last open or close that failed on this thread: names the device (or the
// directory) and the reason, and what the user can do about it.
const char* LastError();

}  // namespace portdriver
