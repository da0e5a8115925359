// One read of a file for everything that needs its bytes: the checksum and map scan of the second
// opinion and the hashes a collection is checked by each see every byte as it passes, so a file is
// read once however many of them look at it, through one buffer of the same size whatever the
// file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Something that looks at a file's bytes as a read passes through it.
class FileScan {
public:
    virtual ~FileScan() = default;

    // The next count bytes of the file, from file offset on. The runs come in order, from the
    // file's first byte to its end, each starting where the one before ended.
    virtual void Add(std::uint64_t offset, const unsigned char* bytes, std::size_t count) = 0;
};

class WholeFileReader {
public:
    // Large enough that the system calls cost nothing beside the copying of the data.
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;

    WholeFileReader();

    // Reads the first length bytes of the open file fd (from its first byte, wherever its position
    // is) and hands each run to every scan in turn. False, with the reason for the user in error,
    // when a read fails or the file ends before length.
    bool ReadThrough(int fd, std::uint64_t length, const std::vector<FileScan*>& scans,
                     std::string& error);

private:
    struct FreeBuffer {
        void operator()(unsigned char* buffer) const;
    };
    // Page aligned: the kernel copies into an aligned buffer at a third of the cost.
    std::unique_ptr<unsigned char[], FreeBuffer> fBuffer;
};
