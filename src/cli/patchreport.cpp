/*
 * Loads a patch file into memory, has its facts read out of it, and words those facts as text or
 * as JSON. ReadPatchFile fills the PatchFacts that PatchFactsText and AddPatchFacts take, and size
 * goes along beside them. Both forms ask NamesSizes which formats carry sizes and CRC32s, so they
 * agree on what is shown.
 */
#include "patchreport.h"

#include <cerrno>
#include <cstring>

#include "fullio.h"
#include "imagehashes.h"
#include "infotally.h"

namespace {

// Every format but IPS is taken to name sizes and CRC32s, so a new format without them has to be
// ruled out here.
bool NamesSizes(PatchFormat format) {
    return format != PatchFormat::kIps;
}

}  // namespace

bool ReadPatchFile(int fd, off_t size, PatchFacts& facts, PatchRefusal& refusal) {
    // Tested before the buffer is made, so a huge file costs no memory. The cast turns a negative
    // size into a very large number, which is refused here as well.
    if (static_cast<std::uint64_t>(size) > kLargestPatchTarget) {
        refusal.text = "is larger than 64 MiB, more than a patch for any image";
        return false;
    }
    Bytes bytes(static_cast<std::size_t>(size));
    const io::IoResult read = io::PreadFull(fd, bytes.data(), bytes.size(), 0);
    // No error but fewer bytes than size means the file ended early: 60 bytes read of 100 is
    // refused, not parsed.
    if (read.error != 0 || read.done != bytes.size()) {
        refusal.text = std::string("cannot be read: ") +
                       (read.error != 0 ? std::strerror(read.error) : "it was cut short");
        return false;
    }
    return ReadPatchFacts(bytes, facts, refusal);
}

std::string PatchFactsText(const PatchFacts& facts, off_t size) {
    std::string text = std::string("Patch: ") + PatchFormatName(facts.format) + ", " +
                       WithThousands(static_cast<std::size_t>(size)) + " bytes, " +
                       WithThousands(facts.records) +
                       (facts.records == 1 ? " record" : " records") + "\n";
    if (NamesSizes(facts.format)) {
        text += "Source: " + std::to_string(facts.sourceSize) + " bytes, CRC32 " +
                HexCrc32(facts.sourceCrc) + "\n";
        text += "Target: " + std::to_string(facts.targetSize) + " bytes, CRC32 " +
                HexCrc32(facts.targetCrc) + "\n";
        text += "Patch CRC32: " + HexCrc32(facts.patchCrc) + "\n";
    }
    if (facts.format == PatchFormat::kBps) {
        text +=
            "Metadata: " + (facts.metadata.empty() ? std::string("none") : facts.metadata) + "\n";
    }
    // Tests that a truncation is there, not its value, so one to 0 bytes is still told.
    if (facts.truncation) {
        text += "Truncated to: " + std::to_string(*facts.truncation) + " bytes\n";
    }
    return text;
}

void AddPatchFacts(JsonLine& line, const PatchFacts& facts, off_t size) {
    line.Key("patch");
    line.BeginObject();
    line.Key("format");
    line.String(PatchFormatName(facts.format));
    line.Key("bytes");
    line.Integer(size);
    line.Key("records");
    line.Integer(static_cast<long long>(facts.records));
    if (NamesSizes(facts.format)) {
        line.Key("source_size");
        line.Integer(static_cast<long long>(facts.sourceSize));
        line.Key("source_crc32");
        line.String(HexCrc32(facts.sourceCrc));
        line.Key("target_size");
        line.Integer(static_cast<long long>(facts.targetSize));
        line.Key("target_crc32");
        line.String(HexCrc32(facts.targetCrc));
        line.Key("patch_crc32");
        line.String(HexCrc32(facts.patchCrc));
    }
    if (facts.format == PatchFormat::kBps) {
        line.Key("metadata");
        line.String(facts.metadata);
    }
    // Written for every format, null where there is none, unlike the keys above, which are left
    // out.
    line.Key("truncation");
    if (facts.truncation) {
        line.Integer(static_cast<long long>(*facts.truncation));
    } else {
        line.Null();
    }
    line.EndObject();
}
