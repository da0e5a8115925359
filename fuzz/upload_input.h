// The input of the upload fuzz target, and how the seed generator writes one:
//   the value of DRAVLET_PORT, up to the first newline;
//   the name of the image's first part file, up to the next newline;
//   then for each part file, while two bytes remain: the length of its image data (16 bits, low
//   byte first), then its first bytes, up to 512 (its copier header; fewer make a shorter file).
// The part files after the first are named as the upload looks for them (NextPartPath).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

struct UploadPart {
    uint16_t dataLength = 0;
    std::string header;  // at most 512 bytes
};

struct UploadInput {
    std::string port;
    std::string firstName;
    std::vector<UploadPart> parts;
};

inline std::string TakeLine(const uint8_t*& data, const uint8_t* end) {
    std::string line;
    while (data < end && *data != '\n') {
        line.push_back(static_cast<char>(*data++));
    }
    if (data < end) {
        ++data;
    }
    return line;
}

inline UploadInput ParseUploadInput(const uint8_t* data, size_t size) {
    const uint8_t* const end = data + size;
    UploadInput input;
    input.port = TakeLine(data, end);
    input.firstName = TakeLine(data, end);
    while (end - data >= 2) {
        UploadPart part;
        part.dataLength = static_cast<uint16_t>(data[0] | data[1] << 8);
        data += 2;
        const size_t headerBytes = std::min<size_t>(512, static_cast<size_t>(end - data));
        part.header.assign(reinterpret_cast<const char*>(data), headerBytes);
        data += headerBytes;
        input.parts.push_back(part);
    }
    return input;
}

inline std::string EncodeUploadInput(const UploadInput& input) {
    std::string bytes = input.port + "\n" + input.firstName + "\n";
    for (const UploadPart& part : input.parts) {
        bytes.push_back(static_cast<char>(part.dataLength & 0xFF));
        bytes.push_back(static_cast<char>(part.dataLength >> 8));
        bytes += part.header.substr(0, 512);
    }
    return bytes;
}

}  // namespace fuzzing
