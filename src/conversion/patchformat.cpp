#include <cstring>

#include "patchcodec.h"
#include "patches.h"

namespace {

struct Magic {
    PatchFormat format;
    const char* name;
    const char* magic;
};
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
        if (bytes.size() >= length && std::memcmp(bytes.data(), magic.magic, length) == 0) {
            return magic.format;
        }
    }
    return std::nullopt;
}

namespace {

bool Walk(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const ByteView* source,
          Bytes* target) {
    const std::optional<PatchFormat> format = PatchFormatOf(patch);
    if (!format) {
        refusal = patchcodec::Damaged(
            "is no patch: it starts with none of \"PATCH\" (IPS), \"BPS1\" or \"UPS1\"");
        return false;
    }
    facts = PatchFacts{};
    facts.format = *format;
    switch (*format) {
        case PatchFormat::kIps:
            return patchcodec::WalkIps(patch, facts, refusal, source, target);
        case PatchFormat::kBps:
            return patchcodec::WalkBps(patch, facts, refusal, source, target);
        case PatchFormat::kUps:
            return patchcodec::WalkUps(patch, facts, refusal, source, target);
    }
    return false;
}

}  // namespace

bool ReadPatchFacts(ByteView patch, PatchFacts& facts, PatchRefusal& refusal) {
    return Walk(patch, facts, refusal, nullptr, nullptr);
}

bool ApplyPatch(ByteView patch, ByteView source, Bytes& target, PatchRefusal& refusal) {
    PatchFacts facts;
    return Walk(patch, facts, refusal, &source, &target);
}
