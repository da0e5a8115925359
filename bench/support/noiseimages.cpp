/*
 * Fills a directory with pseudo-random image files and adds up their sizes. A file's index alone
 * decides its length and contents, so another run with the same count writes the same bytes again.
 */
#include "noiseimages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "childruns.h"

namespace bench {

namespace {

constexpr long long kMbit = 131072;
constexpr long long kSizesMbit[] = {4, 8, 12, 16, 24, 32};

// Bytes that no image has in common with another, from a simple generator.
void FillBytes(std::vector<unsigned char>& bytes, std::uint64_t seed) {
    // Adding 1 gives index 0 a state of 1; from a state of zero the shifts and XORs would yield
    // only zeros.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (unsigned char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<unsigned char>(state >> 32);
    }
}

long long WriteImage(const std::string& path, int index) {
    const bool headered = index % 2 == 1;
    // Index 1 gives 8 * 131072 + 512 = 1049088 bytes. As the six sizes repeat in step with odd and
    // even, 8, 16 and 32 Mbit images have the extra 512 bytes and the others do not.
    const long long length =
        kSizesMbit[index % std::size(kSizesMbit)] * kMbit + (headered ? 512 : 0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    FillBytes(bytes, static_cast<std::uint64_t>(index));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    Put(fd, 0, bytes.data(), bytes.size());
    close(fd);
    return length;
}

}  // namespace

NoiseImages WriteNoiseImages(const std::string& directory, int count) {
    NoiseImages images;
    for (int i = 0; i < count; ++i) {
        images.files.push_back(ImagePath(directory, i, 3));
        images.totalBytes += WriteImage(images.files.back(), i);
    }
    return images;
}

}  // namespace bench
