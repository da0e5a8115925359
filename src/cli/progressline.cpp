/*
 * Draws an upload's progress over itself on one terminal line and sums it up at the end.
 * BlockStarted counts blocks and starts the clock at the first one, EndLine closes the drawn line,
 * and Summary measures from that same start.
 */
#include "progressline.h"

#include <cstdio>

namespace {

constexpr int kBlockKilobytes = 8;

// 127 blocks give "1016 KB", 128 give "1 MB" and 192 give "1.5 MB".
std::string Amount(uint32_t blocks) {
    const double kilobytes = blocks * static_cast<double>(kBlockKilobytes);
    char text[32];
    if (kilobytes < 1024) {
        std::snprintf(text, sizeof text, "%.0f KB", kilobytes);
    } else {
        std::snprintf(text, sizeof text, "%.4g MB", kilobytes / 1024);
    }
    return text;
}

std::string Duration(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%.1f s" : "%.0f s", seconds);
    return text;
}

}  // namespace

void ProgressLine::BlockStarted() {
    const Clock::time_point now = Clock::now();
    if (fStarted == 0) {
        fStart = now;
    }
    ++fStarted;
    // Grows with the count if more blocks start than were announced, which also keeps total - done
    // from wrapping below zero.
    const uint32_t total = fTotal > fStarted ? fTotal : fStarted;
    const double seconds = std::chrono::duration<double>(now - fStart).count();
    // The block now starting is not sent yet. At the third of 10 blocks after 1 s, done is 2: 16
    // KB/s and 4 s left.
    const uint32_t done = fStarted - 1;
    char rate[32] = "-- KB/s";
    char left[32] = "-- s left";
    if (done > 0 && seconds > 0) {
        std::snprintf(rate, sizeof rate, "%.0f KB/s", done * kBlockKilobytes / seconds);
        std::snprintf(left, sizeof left, "%.0f s left", (total - done) * seconds / done);
    }
    char line[128];
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier line left behind.
    std::snprintf(line, sizeof line, "\rblock %u of %u, %s, %s\033[K", fStarted, total, rate, left);
    fWrite(line);
    fDrawn = true;
}

void ProgressLine::EndLine() {
    if (fDrawn) {
        fWrite("\n");
        fDrawn = false;
    }
}

std::string ProgressLine::Summary(uint32_t blocks) const {
    const double seconds =
        fStarted == 0 ? 0 : std::chrono::duration<double>(Clock::now() - fStart).count();
    return "Sent " + std::to_string(blocks) + (blocks == 1 ? " block (" : " blocks (") +
           Amount(blocks) + ") in " + Duration(seconds) + ".";
}
