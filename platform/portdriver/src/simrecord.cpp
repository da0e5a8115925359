#include "simrecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "filedescriptor.h"
#include "filesystemcalls.h"
#include "fullio.h"
#include "portdriver.h"

namespace portdriver {
namespace {

// Writes one file of the session in large pieces into a temporary file of the directory, and puts
// it in place under its name only once it is whole and on the disk: a link or a FIFO planted
// under the name is replaced, never followed or opened, and a reader never sees half a file.
// Remembers the first error; a file that failed is removed again.
class OutputFile {
public:
    OutputFile(int directory, const char* name) : fDirectory(directory), fName(name) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            fTemporaryName = TemporaryName(name);
            fFile.Reset(::openat(fDirectory, fTemporaryName.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (fFile.IsOpen() || errno != EEXIST) {
                break;
            }
        }
        fError = fFile.IsOpen() ? 0 : errno;
    }
    ~OutputFile() {
        if (fFile.IsOpen()) {
            fFile.Reset();
            ::unlinkat(fDirectory, fTemporaryName.c_str(), 0);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Append(const void* data, size_t length) {
        if (fError == 0) {
            fError = io::WriteFull(fFile.Get(), data, length).error;
        }
    }

    // Flushes the file to the disk and puts it in place; the first error of the open, the writes,
    // the flush, the close or the rename, or 0.
    int Finish() {
        if (fError == 0 && io::Calls().fdatasync(fFile.Get()) < 0) {
            fError = errno;
        }
        if (fFile.IsOpen() && fFile.Close() < 0 && fError == 0) {
            fError = errno;
        }
        if (fError == 0 &&
            ::renameat(fDirectory, fTemporaryName.c_str(), fDirectory, fName.c_str()) < 0) {
            fError = errno;
        }
        if (fError != 0) {
            ::unlinkat(fDirectory, fTemporaryName.c_str(), 0);
        }
        return fError;
    }

private:
    static constexpr int kNameAttempts = 16;

    // A name that nobody can foresee, so that one planted in its place is all but impossible;
    // O_EXCL refuses one that is there all the same, and the next attempt takes another name.
    static std::string TemporaryName(const char* name) {
        static std::atomic<unsigned> made{0};
        return "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
               std::to_string(made.fetch_add(1)) + "." + std::to_string(std::random_device{}());
    }

    int fDirectory;
    std::string fName;
    std::string fTemporaryName;
    FileDescriptor fFile;
    int fError = 0;
};

void WriteMemory(OutputFile& file, const CopierMemory& memory) {
    static constexpr std::array<uint8_t, CopierMemory::kBankSize> kUnwritten{};
    for (uint32_t bank = 0; bank < memory.BankCount(); ++bank) {
        const uint8_t* bytes = memory.Bank(bank);
        file.Append(bytes != nullptr ? bytes : kUnwritten.data(), CopierMemory::kBankSize);
    }
}

// Lines such as "r 0x379 0x80", gathered into large pieces: an upload makes millions of them.
static_assert(kPortBase >= 0x100 && kPortBase + 2 <= 0xFFF, "register addresses take 3 hex digits");
void WriteRequests(OutputFile& file, const AppendBuffer<uint16_t>& requests) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 65536> text;
    size_t used = 0;
    auto put = [&](const char* line, size_t length) {
        if (used + length > text.size()) {
            file.Append(text.data(), used);
            used = 0;
        }
        std::memcpy(text.data() + used, line, length);
        used += length;
    };
    put("open\n", 5);
    requests.ForEachPiece([&](const uint16_t* piece, size_t count) {
        for (const uint16_t* request = piece; request != piece + count; ++request) {
            const uint32_t address = kPortBase + ((*request >> 8) & 3u);
            const uint8_t value = *request & 0xFF;
            char line[] = "r 0x000 0x00\n";
            line[0] = (*request >> 10) != 0 ? 'w' : 'r';
            line[4] = kHex[(address >> 8) & 15];
            line[5] = kHex[(address >> 4) & 15];
            line[6] = kHex[address & 15];
            line[10] = kHex[value >> 4];
            line[11] = kHex[value & 15];
            put(line, sizeof line - 1);
        }
    });
    put("close\n", 6);
    file.Append(text.data(), used);
}

}  // namespace

int WriteSimFiles(int directory, const std::string& directoryName, const SimRecord& record,
                  Failure& failure) {
    auto finish = [&](OutputFile& file, const char* name) {
        const int error = file.Finish();
        if (error != 0 && failure.error == 0) {
            failure.error = error;
            failure.message = "simulated copier: cannot write " + directoryName + "/" + name +
                              ": " + std::strerror(error);
        }
    };
    {
        OutputFile wire(directory, "wire.bin");
        record.wire.ForEachPiece(
            [&](const uint8_t* piece, size_t count) { wire.Append(piece, count); });
        finish(wire, "wire.bin");
    }
    {
        OutputFile memory(directory, "memory.bin");
        WriteMemory(memory, record.memory);
        finish(memory, "memory.bin");
    }
    {
        OutputFile header(directory, "header.bin");
        if (record.memory.HeaderWritten()) {
            header.Append(record.memory.Header(), CopierMemory::kHeaderSize);
        }
        finish(header, "header.bin");
    }
    if (record.recordRequests) {
        OutputFile requests(directory, "requests.log");
        WriteRequests(requests, record.requests);
        finish(requests, "requests.log");
    }
    return failure.error == 0 ? 0 : -1;
}

}  // namespace portdriver
