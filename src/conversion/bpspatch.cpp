// BPS: "BPS1", the source size, target size and metadata size as variable-length numbers, the
// metadata, then actions up to the last 12 bytes, each a number whose low two bits name it and
// whose rest counts its bytes less one: SourceRead (the source's bytes at the same place),
// TargetRead (bytes from the patch), SourceCopy and TargetCopy (from a place in the source or in
// the target made so far, moved from the last one by a signed number). Then the CRC32s of the
// source, the target and the patch up to its last 4 bytes.
#include <algorithm>

#include "patchcodec.h"

namespace patchcodec {

namespace {

enum Action { kSourceRead, kTargetRead, kSourceCopy, kTargetCopy };

// A relative offset: the low bit the sign, the rest its size. false when it leaves 0..limit.
bool Move(std::uint64_t encoded, std::uint64_t& place, std::uint64_t limit) {
    const std::uint64_t distance = encoded >> 1;
    if ((encoded & 1) != 0) {
        if (distance > place) {
            return false;
        }
        place -= distance;
    } else {
        if (distance > limit - place) {
            return false;
        }
        place += distance;
    }
    return true;
}

}  // namespace

bool WalkBps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal,
             const Application* applying) {
    if (!ReadCrcTrailer(patch, "BPS", facts, refusal)) {
        return false;
    }
    Cursor cursor(
        patch.subspan(kCheckedMagicLength, patch.size() - kCheckedMagicLength - kCrcTrailerLength));
    std::uint64_t metadataSize;
    ByteView metadata;
    if (!cursor.Number(facts.sourceSize) || !cursor.Number(facts.targetSize) ||
        !cursor.Number(metadataSize) || metadataSize > cursor.Left() ||
        !cursor.Take(metadataSize, metadata)) {
        refusal = Damaged("is damaged: its sizes and metadata do not fit in it");
        return false;
    }
    facts.metadata.assign(metadata.begin(), metadata.end());
    if (!SizesAndSourceFit(facts, applying, refusal)) {
        return false;
    }
    const ByteView source = applying ? applying->source : ByteView{};
    // The actions make the target from its start to its end: each appends to what is made, so
    // that no byte of it is written twice.
    Bytes whole;
    const std::size_t front = applying ? applying->front : 0;
    if (applying) {
        whole.reserve(front + facts.targetSize);
        whole.resize(front);
    }
    const auto append = [&whole](const unsigned char* from, std::uint64_t count) {
        whole.insert(whole.end(), from, from + count);
    };
    std::uint64_t output = 0;
    std::uint64_t sourcePlace = 0;
    std::uint64_t targetPlace = 0;
    while (cursor.Left() > 0) {
        const std::size_t start = kCheckedMagicLength + cursor.Position();
        std::uint64_t command;
        if (!cursor.Number(command)) {
            refusal = Damaged("is damaged: the action at byte " + std::to_string(start) +
                              " runs into its CRC32s");
            return false;
        }
        const std::uint64_t length = (command >> 2) + 1;
        const std::string where = " at byte " + std::to_string(start);
        if (length > facts.targetSize - output) {
            refusal = Damaged("is damaged: the action" + where + " writes past the target's " +
                              std::to_string(facts.targetSize) + " bytes");
            return false;
        }
        ++facts.records;
        switch (static_cast<Action>(command & 3)) {
            case kSourceRead:
                if (output + length > facts.sourceSize) {
                    refusal = Damaged("is damaged: the source read" + where +
                                      " reads past the source's end");
                    return false;
                }
                if (applying) {
                    append(source.data() + output, length);
                }
                break;
            case kTargetRead: {
                ByteView bytes;
                if (!cursor.Take(length, bytes)) {
                    refusal =
                        Damaged("is damaged: the target read" + where + " runs into its CRC32s");
                    return false;
                }
                if (applying) {
                    append(bytes.data(), length);
                }
                break;
            }
            case kSourceCopy:
            case kTargetCopy: {
                const bool fromSource = static_cast<Action>(command & 3) == kSourceCopy;
                std::uint64_t encoded;
                std::uint64_t& place = fromSource ? sourcePlace : targetPlace;
                // A target copy reads only what is made already, one byte ahead of itself at
                // least; a source copy anywhere in the source.
                const std::uint64_t limit = fromSource ? facts.sourceSize : output;
                if (!cursor.Number(encoded) || !Move(encoded, place, limit) ||
                    (fromSource ? length > limit - place : place >= output)) {
                    refusal = Damaged(std::string("is damaged: the ") +
                                      (fromSource ? "source" : "target") + " copy" + where +
                                      " reads outside the " + (fromSource ? "source" : "target"));
                    return false;
                }
                if (applying) {
                    if (fromSource) {
                        append(source.data() + place, length);
                    } else {
                        // Byte by byte: the run may repeat bytes it has just written.
                        for (std::uint64_t i = 0; i < length; ++i) {
                            whole.push_back(whole[front + place + i]);
                        }
                    }
                }
                place += length;
                break;
            }
        }
        output += length;
    }
    if (output != facts.targetSize) {
        refusal = Damaged("is damaged: its actions make " + std::to_string(output) +
                          " bytes of the " + std::to_string(facts.targetSize) + " it names");
        return false;
    }
    if (applying) {
        const std::uint32_t madeCrc = Crc32(ByteView(whole).subspan(front));
        if (madeCrc != facts.targetCrc) {
            refusal = Damaged("made an image with CRC32 " + HexCrc(madeCrc) + " where it names " +
                              HexCrc(facts.targetCrc) + ": the patch or the image is damaged");
            return false;
        }
        *applying->target = std::move(whole);
    }
    return true;
}

}  // namespace patchcodec
