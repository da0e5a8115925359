/*
 * Spells out control bytes in text bound for a terminal. ShownOn asks isatty whether Escaped is
 * needed, and WriteStderr passes the outcome to WriteFull, past the buffer of stderr.
 */
#include "terminaltext.h"

#include <unistd.h>

#include <cstdio>

#include "fullio.h"

namespace io {
namespace {

constexpr unsigned char kDelete = 0x7F;
// UTF-8 writes the C1 controls, U+0080 to U+009F, as 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

void AppendOctal(std::string& out, unsigned char byte) {
    // A backslash, three digits and the closing zero: a byte is at most 0377, so five always
    // suffice.
    char spelled[5];
    std::snprintf(spelled, sizeof spelled, "\\%03o", byte);
    out += spelled;
}

}  // namespace

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == kDelete) {
            AppendOctal(out, byte);
        } else if (byte == kC1Lead && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= kC1First &&
                   static_cast<unsigned char>(text[i + 1]) <= kC1Last) {
            // Both bytes are spelled, and ++i steps over the second: C2 9B becomes \302\233. C2 A9
            // is no control and is copied unchanged.
            AppendOctal(out, byte);
            AppendOctal(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ShownOn(int fd, std::string_view text) {
    return isatty(fd) != 0 ? Escaped(text) : std::string(text);
}

void WriteStderr(std::string_view text) {
    const std::string shown = ShownOn(STDERR_FILENO, text);
    WriteFull(STDERR_FILENO, shown.data(), shown.size());
}

}  // namespace io
