#include "simcopier.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace copiertest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravlet-copier-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

wire::Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return wire::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

SimCopier::SimCopier(const std::string& options) {
    const std::string value = "sim:" + dir_.Path() + (options.empty() ? "" : "," + options);
    setenv("DRAVLET_PORT", value.c_str(), 1);
}

bool SimCopier::Recorded() const {
    return std::filesystem::exists(dir_.File("wire.bin"));
}

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int file = open(dir_.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
}

StdoutCapture::~StdoutCapture() {
    Restore();
}

void StdoutCapture::Restore() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
    const wire::Bytes bytes = ReadBytes(dir_.File("stdout"));
    text_.assign(bytes.begin(), bytes.end());
}

const std::string& StdoutCapture::Text() {
    Restore();
    return text_;
}

}  // namespace copiertest
