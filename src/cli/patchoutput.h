// What patch, fix and diff make and say: one file written as swc writes its own (beside OUT, put
// in place whole, never replacing without --force), and the internal checksum's state of an image
// made in memory, as info --verify tells it.
#pragma once

#include <string>
#include <vector>

#include "patches.h"

// Writes bytes to out; an existing OUT is replaced only with force, never when it is no regular
// file or one of inputs (the names the user gave, "ARCHIVE:MEMBER" for the archive). The exit
// status, a refusal said on standard error.
int WriteMadeFile(const std::string& out, bool force, const std::vector<std::string>& inputs,
                  ByteView bytes);

// "Checksum: good (0x8A2C)\nMap: LoROM (scored)\n" of the image (a whole file, its copier header
// left out as info --verify leaves it), with the line on a panel's reading that differs; false,
// with reason, when it cannot be read.
bool ChecksumState(ByteView image, std::string& text, std::string& reason);
