// The copier's command frames: three sync bytes, a command, four parameter bytes and a check byte.
#include "copierlink.h"
#include "linkfacts.h"

namespace {

constexpr unsigned char kCheckSeed = 0x81;  // both check bytes start from it
constexpr unsigned char kMemoryWrite = 0;
constexpr unsigned char kBankSelect = 5;

constexpr unsigned int Low16(unsigned char low, unsigned char high) {
    return low | static_cast<unsigned int>(high) << 8;
}

}  // namespace

// Addresses and lengths are 16 bits on the wire, low byte first: higher bits are dropped.
void CopierLink::requesthdr(unsigned char command, unsigned int address, unsigned int length) {
    unsigned char frame[9] = {
        0xD5,
        0xAA,
        0x96,
        command,
        static_cast<unsigned char>(address),
        static_cast<unsigned char>(address >> 8),
        static_cast<unsigned char>(length),
        static_cast<unsigned char>(length >> 8),
        0,
    };
    frame[8] = kCheckSeed ^ frame[3] ^ frame[4] ^ frame[5] ^ frame[6] ^ frame[7];
    for (unsigned char byte : frame) {
        tx(byte);
    }
}

void CopierLink::download(const unsigned char* data, unsigned int address, unsigned int length) {
    requesthdr(kMemoryWrite, address, length);
    unsigned char check = kCheckSeed;
    for (unsigned int i = 0; i < length; ++i) {
        tx(data[i]);
        check ^= data[i];
    }
    tx(check);
}

// A one-byte memory write, sent from wbvalue like any other data block.
void CopierLink::WB(int address, char value) {
    wbvalue = static_cast<unsigned char>(value);
    download(&wbvalue, static_cast<unsigned int>(address), 1);
}

// A bank select is the frame of command 5 with the bank where a memory write has its address.
void CopierLink::MBK(int number) {
    requesthdr(kBankSelect, static_cast<unsigned int>(number), 0);
}

// A sub-command is the frame of command 6 with its code and three arguments as the parameters.
void CopierLink::SUB(char code, char argument1, char argument2, char argument3) {
    requesthdr(copierlink::kSubCommand,
               Low16(static_cast<unsigned char>(code), static_cast<unsigned char>(argument1)),
               Low16(static_cast<unsigned char>(argument2), static_cast<unsigned char>(argument3)));
}
