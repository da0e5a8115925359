#include "datfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "datfields.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// "512 MiB", or the bytes where they are no whole number of MiB.
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string DatError::Message() const {
    std::string message = file;
    if (line > 0) {
        message += ", line " + std::to_string(line);
    }
    return message + ": " + reason;
}

bool ParseDat(std::string_view text, const std::string& file, Dat& dat, DatError& error) {
    Dat parsed;
    parsed.file = file;
    error = DatError{file, 0, {}};
    std::string_view body = text;
    if (body.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        body.remove_prefix(kUtf8Mark.size());
    }
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        error.reason = "the file is empty";
        return false;
    }
    // The clrmamepro reader gets the text without the UTF-8 mark, which it would otherwise take as
    // part of the first block's word.
    const bool parsedWell = body[first] == '<'
                                ? ParseLogiqxDat(text, parsed, error.line, error.reason)
                                : ParseClrMameProDat(body, parsed, error.line, error.reason);
    if (!parsedWell) {
        return false;
    }
    if (parsed.roms.empty()) {
        error.reason = "it lists no ROM with a SHA-1 or a size and CRC32, so nothing can match it";
        return false;
    }
    dat = std::move(parsed);
    return true;
}

DatError DatTooLarge(const std::string& file, std::size_t bound) {
    return DatError{file, 0,
                    "it holds more than " + SizeText(bound) +
                        ", more than any DAT: the wrong file, or a damaged one"};
}

bool ReadDat(int fd, const std::string& file, Dat& dat, DatError& error, std::size_t bound) {
    const DatError tooLarge = DatTooLarge(file, bound);
    // A regular file tells its length, which the reading would find no other way.
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) > bound) {
        error = tooLarge;
        return false;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = DatError{file, 0, std::strerror(errno)};
            return false;
        }
        if (got == 0) {
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        if (count > bound - text.size()) {
            error = tooLarge;
            return false;
        }
        // Grown by doubling as a string grows, but never past the bound.
        if (text.size() + count > text.capacity()) {
            text.reserve(std::min(bound, std::max(2 * text.capacity(), text.size() + count)));
        }
        text.append(buffer, count);
    }
    return ParseDat(text, file, dat, error);
}
