// UPS: "UPS1", the source and target sizes as variable-length numbers, then hunks up to the last
// 12 bytes: a number that skips that many bytes past the last hunk, then bytes XORed into the
// image up to and with a zero byte. Then the CRC32s of the source, the target and the patch up to
// its last 4 bytes. The target is as long as the target size says: the source cut to it, or
// extended with zeros that the hunks XOR into.
#include <algorithm>

#include "patchcodec.h"

namespace patchcodec {

bool WalkUps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal,
             const Application* applying) {
    if (!ReadCrcTrailer(patch, "UPS", facts, refusal)) {
        return false;
    }
    Cursor cursor(
        patch.subspan(kCheckedMagicLength, patch.size() - kCheckedMagicLength - kCrcTrailerLength));
    if (!cursor.Number(facts.sourceSize) || !cursor.Number(facts.targetSize)) {
        refusal = Damaged("is damaged: its sizes do not fit in it");
        return false;
    }
    if (!SizesAndSourceFit(facts, applying, refusal)) {
        return false;
    }
    const ByteView source = applying ? applying->source : ByteView{};
    Bytes whole;
    unsigned char* made = nullptr;
    if (applying) {
        whole.assign(applying->front + facts.targetSize, 0);
        made = whole.data() + applying->front;
        std::copy_n(source.begin(), std::min<std::uint64_t>(source.size(), facts.targetSize), made);
    }
    std::uint64_t place = 0;
    while (cursor.Left() > 0) {
        const std::size_t start = kCheckedMagicLength + cursor.Position();
        std::uint64_t skip;
        if (!cursor.Number(skip) || place > facts.targetSize || skip > facts.targetSize - place) {
            refusal = Damaged("is damaged: the hunk at byte " + std::to_string(start) +
                              " starts past the target's end");
            return false;
        }
        place += skip;
        ++facts.records;
        for (;;) {
            unsigned char change;
            if (!cursor.Byte(change)) {
                refusal = Damaged("is damaged: the hunk at byte " + std::to_string(start) +
                                  " runs into its CRC32s");
                return false;
            }
            if (change == 0) {
                // The closing zero changes nothing and may lie just past the target's end.
                ++place;
                break;
            }
            if (place >= facts.targetSize) {
                refusal = Damaged("is damaged: the hunk at byte " + std::to_string(start) +
                                  " changes bytes past the target's end");
                return false;
            }
            if (made) {
                made[place] ^= change;
            }
            ++place;
        }
    }
    if (applying) {
        const std::uint32_t madeCrc = Crc32({made, facts.targetSize});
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
