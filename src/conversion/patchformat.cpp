/*
 * Recognizes a patch by its leading bytes and hands it to the walker for its format. Reading facts
 * and applying both go through Walk, so they accept and refuse by the same dispatch; a null
 * Application means that nothing is made. The table of magics serves both the names and the
 * detection.
 */
#include <cstring>

#include "fullio.h"
#include "patchcodec.h"
#include "patches.h"

namespace {

struct Magic {
    PatchFormat format;
    const char* name;
    const char* magic;
};
// No magic is the beginning of another, so the order of entries does not affect detection.
constexpr Magic kMagics[] = {{PatchFormat::kIps, "IPS", "PATCH"},
                             {PatchFormat::kBps, "BPS", "BPS1"},
                             {PatchFormat::kUps, "UPS", "UPS1"}};

}  // namespace

const char* PatchFormatName(PatchFormat format) {
    for (const Magic& magic : kMagics) {
        if (magic.format == format) {
            return magic.name;
        }
    }
    return "?";
}

std::optional<PatchFormat> PatchFormatOf(ByteView bytes) {
    for (const Magic& magic : kMagics) {
        const std::size_t length = std::strlen(magic.magic);
        // The length test comes first to keep memcmp inside short input: four bytes "PATC" match
        // nothing, as IPS needs five.
        if (bytes.size() >= length && std::memcmp(bytes.data(), magic.magic, length) == 0) {
            return magic.format;
        }
    }
    return std::nullopt;
}

std::optional<PatchFormat> PatchFormatOfFile(int fd) {
    unsigned char start[5] = {};  // the longest magic, "PATCH"
    const io::IoResult read = io::PreadFull(fd, start, sizeof start, 0);
    if (read.error != 0) {
        return std::nullopt;
    }
    // Passing read.done rather than the buffer size lets a four-byte file "UPS1" match while an
    // empty one gives nullopt.
    return PatchFormatOf(ByteView(start, read.done));
}

bool patchcodec::Walk(ByteView patch, PatchFacts& facts, PatchRefusal& refusal,
                      const Application* applying) {
    const std::optional<PatchFormat> format = PatchFormatOf(patch);
    if (!format) {
        refusal =
            Damaged("is no patch: it starts with none of \"PATCH\" (IPS), \"BPS1\" or \"UPS1\"");
        return false;
    }
    // Clears results of an earlier walk; an unrecognized patch returns before this and leaves
    // facts untouched.
    facts = PatchFacts{};
    facts.format = *format;
    switch (*format) {
        case PatchFormat::kIps:
            return WalkIps(patch, facts, refusal, applying);
        case PatchFormat::kBps:
            return WalkBps(patch, facts, refusal, applying);
        case PatchFormat::kUps:
            return WalkUps(patch, facts, refusal, applying);
    }
    return false;
}

bool ReadPatchFacts(ByteView patch, PatchFacts& facts, PatchRefusal& refusal) {
    return patchcodec::Walk(patch, facts, refusal, nullptr);
}

bool ApplyPatch(ByteView patch, ByteView source, Bytes& target, PatchRefusal& refusal) {
    PatchFacts facts;
    const patchcodec::Application applying{source, std::nullopt, &target};
    return patchcodec::Walk(patch, facts, refusal, &applying);
}
