// What dravlet-cli info says of a patch file given where an image is taken: that it is a patch,
// its format, the sizes and CRC32s it names, its metadata and how many records it holds.
#pragma once

#include <string>

#include "jsonline.h"
#include "patches.h"

// The patch in the file open as fd, read whole: facts, or false with refusal when it is damaged
// (or cannot be read: refusal's text then says why).
bool ReadPatchFile(int fd, off_t size, PatchFacts& facts, PatchRefusal& refusal);

// The text form, after "File: NAME": "Patch: BPS, 1,234 bytes, 57 records" and a line each for
// what it names ("Source: 1048576 bytes, CRC32 1a2b3c4d", "Target: ...", "Patch CRC32: ...",
// "Metadata: ...", "Truncated to: ...").
std::string PatchFactsText(const PatchFacts& facts, off_t size);
// The JSON form: "patch" with "format", "bytes", "records" and, as the format has them,
// "source_size", "source_crc32", "target_size", "target_crc32", "patch_crc32", "metadata",
// "truncation"; an object for a patch that is damaged has "error".
void AddPatchFacts(JsonLine& line, const PatchFacts& facts, off_t size);
