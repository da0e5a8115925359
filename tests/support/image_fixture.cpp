/*
 * Collects the bytes of a test image as a list of patches in memory and puts them into a file only
 * in WriteTo. Byte, Header and ChecksumPair all go through Bytes, which appends an offset and a
 * string and checks neither. Patches are written in the order they were added, so where two
 * overlap the later one wins.
 */
#include "image_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace fixture {

std::string CartridgeHeader::Bytes() const {
    std::string bytes(0x40, '\0');
    // Padding first and cutting after makes the title 21 bytes whatever its length, so replace
    // never shifts the fields behind it.
    bytes.replace(0, 21, (title + std::string(21, ' ')).substr(0, 21));
    bytes[0x15] = static_cast<char>(mapByte);
    bytes[0x17] = static_cast<char>(sizeExponent);
    // Words go in low byte first: a reset vector of 0x8000 becomes 00 at 0x3C and 80 at 0x3D.
    const std::pair<std::size_t, std::uint16_t> words[] = {
        {0x1C, complement}, {0x1E, checksum}, {0x3C, resetVector}};
    for (const auto& [at, word] : words) {
        bytes[at] = static_cast<char>(word & 0xFF);
        bytes[at + 1] = static_cast<char>(word >> 8);
    }
    return bytes;
}

unsigned long ByteTotal(const std::string& bytes) {
    unsigned long total = 0;
    for (const char byte : bytes) {
        // Where char is signed, a byte of 0xFF would count as -1 without the cast.
        total += static_cast<unsigned char>(byte);
    }
    return total;
}

Image& Image::Byte(off_t offset, std::uint8_t value) {
    return Bytes(offset, std::string(1, static_cast<char>(value)));
}

Image& Image::Bytes(off_t offset, const std::string& bytes) {
    fBytes.emplace_back(offset, bytes);
    return *this;
}

Image& Image::Header(off_t offset, const HeaderFields& fields) {
    // Unlike CartridgeHeader, the title goes in unpadded.
    Bytes(offset, fields.title);
    Byte(offset + 0x17, fields.sizeExponent);
    Byte(offset + 0x18, fields.ramExponent);
    Byte(offset + 0x19, fields.country);
    Byte(offset + 0x1A, fields.maker);
    Byte(offset + 0x1B, fields.version);
    if (!fields.makerCode.empty()) {
        Bytes(offset - 16, fields.makerCode);
    }
    if (fields.mapByte != 0) {
        Byte(offset + 0x15, fields.mapByte);
    }
    if (fields.resetVector != 0) {
        Byte(offset + 0x3C, static_cast<std::uint8_t>(fields.resetVector & 0xFF));
        Byte(offset + 0x3D, static_cast<std::uint8_t>(fields.resetVector >> 8));
    }
    return *this;
}

Image& Image::ChecksumPair(off_t offset, std::uint16_t complement, std::uint16_t checksum) {
    const char pair[] = {static_cast<char>(complement & 0xFF), static_cast<char>(complement >> 8),
                         static_cast<char>(checksum & 0xFF), static_cast<char>(checksum >> 8)};
    // The explicit length keeps zero bytes, at which a plain C string would end.
    return Bytes(offset, std::string(pair, sizeof pair));
}

std::string Image::WriteTo(const std::filesystem::path& directory, const std::string& name) const {
    const std::string path = directory / name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, fLength) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot create " + path);
    }
    for (const auto& [offset, bytes] : fBytes) {
        // Cuts a patch at the image's end: 4 bytes placed 2 before it write 2, and one starting at
        // or past it writes none.
        const off_t end = std::min<off_t>(offset + static_cast<off_t>(bytes.size()), fLength);
        if (end > offset && pwrite(fd, bytes.data(), static_cast<std::size_t>(end - offset),
                                   offset) != end - offset) {
            throw std::system_error(errno, std::generic_category(), "cannot write " + path);
        }
    }
    close(fd);
    return path;
}

Image HomebrewOf32Kbyte() {
    // The 64 header bytes at 32704 end at 32768, exactly the file's length.
    const CartridgeHeader header{
        .title = kHomebrewTitle, .mapByte = 0x20, .sizeExponent = 1, .resetVector = 0x8000};
    return Image(32 * 1024).Bytes(kHeaderlessLoRomHeader, header.Bytes());
}

Image HiRomWithAZeroChecksumPair() {
    const CartridgeHeader header{
        .title = kZeroPairTitle, .mapByte = 0x21, .sizeExponent = 7, .resetVector = 0x8000};
    return Image(kMbit).Bytes(kHeaderlessHiRomHeader, header.Bytes());
}

}  // namespace fixture
