/*
 * Sets up the folder that the copier-file tests work in and reads it back as values to compare.
 * The constructor writes the inputs, Expanded turns argument templates into real paths, and
 * Listing takes a snapshot in which a leftover temporary file shows up as one more key.
 */
#include "cli_files.h"

#include <filesystem>

#include "bare_image.h"
#include "file_bytes.h"

namespace clitest {
namespace {

wire::Bytes Joined(wire::Bytes first, const wire::Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// fPath is initialised from fDir, so fDir must stay declared before it.
ToolFolder::ToolFolder() : fPath(fDir.Path().string()) {
    const wire::Bytes bare = copiertest::BareImage(2 * copiertest::kMbitBytes, false, 0);
    testsupport::WriteBytes(File("GAME.SFC"), bare);
    testsupport::WriteBytes(File("GAME.SWC"), Joined(copiertest::ExpectedHeader(32, 0x0C), bare));
    const wire::Bytes half(bare.begin(), bare.begin() + static_cast<long>(bare.size() / 2));
    testsupport::WriteBytes(File("PART.1"), Joined(copiertest::ExpectedHeader(8, 0x4C), half));
    testsupport::WriteBytes(File("PART.2"), Joined(copiertest::ExpectedHeader(8, 0x0C), half));
}

std::vector<std::string> ToolFolder::Expanded(const std::vector<std::string>& arguments) const {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        expanded.push_back(Expanded(argument));
    }
    return expanded;
}

std::string ToolFolder::Expanded(std::string text) const {
    // Each search starts again at the front, so the folder's path must not hold the placeholder
    // itself. With the folder /tmp/x, "{dir}/OUT" becomes "/tmp/x/OUT".
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
        text.replace(at, 5, fPath);
    }
    return text;
}

std::map<std::string, wire::Bytes> ToolFolder::Listing() const {
    std::map<std::string, wire::Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(fDir.Path())) {
        // An entry that is no regular file is kept with empty bytes, so its name still counts in a
        // comparison.
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? testsupport::ReadBytes(entry.path()) : wire::Bytes{};
    }
    return files;
}

}  // namespace clitest
