// Any bytes read as a patch by the three readers and applied to a fixed source: no crash, no read
// outside the input (AddressSanitizer), no target past the bound, a refusal that says why and
// leaves the target as it was, and facts that agree with what was applied.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "fuzzing.h"
#include "patch_input.h"
#include "patches.h"

namespace {

void PutLittleEndian32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint32_t Crc(const unsigned char* bytes, std::size_t count) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes, count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const std::vector<unsigned char> source = fuzzing::PatchSource();
    const std::uint8_t flags = data[0];
    Bytes patch(data + 1, data + size);
    const std::optional<PatchFormat> format = PatchFormatOf(patch);
    if (format && *format != PatchFormat::kIps && patch.size() >= 16) {
        unsigned char* trailer = patch.data() + patch.size() - 12;
        if ((flags & fuzzing::kNameTheSource) != 0) {
            PutLittleEndian32(trailer, Crc(source.data(), source.size()));
        }
        if ((flags & fuzzing::kSealPatch) != 0) {
            PutLittleEndian32(trailer + 8, Crc(patch.data(), patch.size() - 4));
        }
    }

    PatchFacts facts;
    PatchRefusal refusal;
    const bool read = ReadPatchFacts(patch, facts, refusal);
    if (!read && refusal.text.empty()) {
        fuzzing::Fail("a patch was refused without a word");
    }
    const Bytes untouched = {0x55};
    Bytes target = untouched;
    PatchRefusal applyRefusal;
    if (!ApplyPatch(patch, source, target, applyRefusal)) {
        if (applyRefusal.text.empty() || target != untouched) {
            fuzzing::Fail("a refused patch gave no reason or changed the target");
        }
        return 0;
    }
    if (!read) {
        fuzzing::Fail("a patch whose facts were refused was applied");
    }
    if (target.size() > kLargestPatchTarget) {
        fuzzing::Fail("a patch made a target past the bound");
    }
    if (facts.format != PatchFormat::kIps &&
        (target.size() != facts.targetSize ||
         Crc(target.data(), target.size()) != facts.targetCrc)) {
        fuzzing::Fail("a checked patch made another target than it names");
    }
    return 0;
}
