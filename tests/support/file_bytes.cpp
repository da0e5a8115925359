/*
 * Moves whole files through memory. ReadText goes by way of ReadBytes, ReadFrom drains a
 * descriptor that stays open, and a failed write throws where a failed read does not.
 */
#include "file_bytes.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

wire::Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open is at its end at once, which gives the empty result.
    return wire::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
    const wire::Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string ReadFrom(int fd) {
    std::string bytes;
    char buffer[65536];
    ssize_t got;
    // An error ends the loop like the end does, and what came before it is returned.
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

void WriteBytes(const std::string& path, const wire::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    // "a\nb" and "a\nb\n" both give two lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testsupport
