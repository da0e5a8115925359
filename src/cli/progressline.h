// An upload's progress as one line on a terminal, redrawn in place as each block starts: the block
// of all, the speed and the time left; and, at the end, what was sent in how long.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ProgressLine {
public:
    // write puts text on the terminal at once.
    using Writer = std::function<void(std::string_view text)>;
    ProgressLine(uint32_t totalBlocks, Writer write)
        : fTotal(totalBlocks), fWrite(std::move(write)) {}

    void BlockStarted();
    // Ends the line drawn, so that what follows starts a line of its own; the last one stays.
    void EndLine();
    // "Sent 256 blocks (2 MB) in 14 s.", for an upload that ran to its end.
    std::string Summary(uint32_t blocks) const;

private:
    using Clock = std::chrono::steady_clock;

    uint32_t fTotal;
    Writer fWrite;
    uint32_t fStarted = 0;
    Clock::time_point fStart;
    bool fDrawn = false;
};
