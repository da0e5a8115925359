// What more than one file of the copier link must agree on: the frame command that carries the
// copier's sub-commands, and how long tx waits for the copier's ready line.
#pragma once

namespace copierlink {

// The frame command of a sub-command (unlock, run cartridge): its code and arguments ride in the
// frame's parameters.
constexpr unsigned char kSubCommand = 6;

// Status readings tx makes before it gives the copier up: the first and the further ones, back
// to back, so the bound counts readings, not time. The user is told this number when it runs out.
constexpr int kReadyReadings = 8193;

}  // namespace copierlink
