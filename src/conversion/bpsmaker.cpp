// A BPS patch made in one pass over the target: at each place the longest of the source's bytes
// at the same place (SourceRead), a run of the source found through a hash of 4-byte runs or
// right after the last one copied (SourceCopy), and new bytes made earlier found the same way
// (TargetCopy); where none reaches a 4-byte run the byte goes in as it is (TargetRead). Every
// match extends only over bytes the target then moves past, so the time is linear.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "patchcodec.h"
#include "patches.h"

namespace {

using patchcodec::AppendLittleEndian32;
using patchcodec::AppendNumber;
using patchcodec::Crc32;

constexpr std::size_t kRun = 4;  // the shortest match worth an action of its own
enum Action : std::uint64_t { kSourceRead, kTargetRead, kSourceCopy, kTargetCopy };

class RunTable {
public:
    // A slot for every place or two of what it indexes, at most 4 Mi slots.
    explicit RunTable(std::size_t places)
        : fBits(std::clamp(static_cast<int>(std::bit_width(places)) - 1, 12, 22)),
          fPlaces(std::size_t{1} << fBits, 0) {}

    std::size_t Find(const unsigned char* run) const { return fPlaces[Slot(run)]; }
    void Put(const unsigned char* run, std::size_t place) { fPlaces[Slot(run)] = place + 1; }

private:
    std::size_t Slot(const unsigned char* run) const {
        std::uint32_t word;
        std::memcpy(&word, run, sizeof word);
        return (word * 2654435761U) >> (32 - fBits);
    }
    int fBits;
    std::vector<std::uint32_t> fPlaces;  // a place + 1, 0 for none
};

// How many bytes from a[0] on equal those from b[0] on, up to limit.
std::size_t MatchLength(const unsigned char* a, const unsigned char* b, std::size_t limit) {
    std::size_t length = 0;
    while (length + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
            return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        }
        length += 8;
    }
    while (length < limit && a[length] == b[length]) {
        ++length;
    }
    return length;
}

class BpsWriter {
public:
    BpsWriter(Bytes& out, ByteView target) : fOut(out), fTarget(target) {}

    void Literal(std::size_t place) {
        if (fLiteralLength == 0) {
            fLiteralStart = place;
        }
        ++fLiteralLength;
    }
    std::size_t LiteralLength() const { return fLiteralLength; }

    void Flush() {
        if (fLiteralLength > 0) {
            AppendNumber(fOut, Command(kTargetRead, fLiteralLength));
            const auto from = fTarget.begin() + static_cast<std::ptrdiff_t>(fLiteralStart);
            fOut.insert(fOut.end(), from, from + static_cast<std::ptrdiff_t>(fLiteralLength));
            fLiteralLength = 0;
        }
    }
    void SourceRead(std::size_t length) {
        Flush();
        AppendNumber(fOut, Command(kSourceRead, length));
    }
    void Copy(bool fromSource, std::size_t from, std::size_t length) {
        Flush();
        std::size_t& last = fromSource ? fSourcePlace : fTargetPlace;
        AppendNumber(fOut, Command(fromSource ? kSourceCopy : kTargetCopy, length));
        AppendNumber(fOut, from >= last ? std::uint64_t{from - last} << 1
                                        : (std::uint64_t{last - from} << 1) | 1);
        last = from + length;
    }
    std::size_t SourcePlace() const { return fSourcePlace; }

private:
    static std::uint64_t Command(Action action, std::size_t length) {
        return (std::uint64_t{length - 1} << 2) | action;
    }
    Bytes& fOut;
    ByteView fTarget;
    std::size_t fLiteralStart = 0;
    std::size_t fLiteralLength = 0;
    std::size_t fSourcePlace = 0;
    std::size_t fTargetPlace = 0;
};

struct Match {
    Action action = kTargetRead;
    std::size_t from = 0;
    std::size_t length = 0;

    void Consider(Action candidate, std::size_t place, std::size_t candidateLength) {
        if (candidateLength > length) {
            *this = {candidate, place, candidateLength};
        }
    }
};

}  // namespace

Bytes MakeBps(ByteView original, ByteView modified, const std::string& metadata) {
    Bytes out = {'B', 'P', 'S', '1'};
    AppendNumber(out, original.size());
    AppendNumber(out, modified.size());
    AppendNumber(out, metadata.size());
    out.insert(out.end(), metadata.begin(), metadata.end());

    RunTable sourceRuns(original.size());
    for (std::size_t i = 0; i + kRun <= original.size(); ++i) {
        sourceRuns.Put(original.data() + i, i);
    }
    // Only new bytes go into the target's table: the rest the source's finds.
    RunTable targetRuns(modified.size() / 16);
    BpsWriter writer(out, modified);
    const unsigned char* target = modified.data();
    std::size_t output = 0;
    while (output < modified.size()) {
        const std::size_t left = modified.size() - output;
        Match best;
        if (output < original.size()) {
            best.Consider(kSourceRead, output,
                          MatchLength(original.data() + output, target + output,
                                      std::min(left, original.size() - output)));
        }
        // Where the last source copy would go on had the new bytes since replaced as many.
        const std::size_t onward = writer.SourcePlace() + writer.LiteralLength();
        if (onward < original.size()) {
            best.Consider(kSourceCopy, onward,
                          MatchLength(original.data() + onward, target + output,
                                      std::min(left, original.size() - onward)));
        }
        if (left >= kRun && best.length < left) {
            if (const std::size_t found = sourceRuns.Find(target + output); found != 0) {
                const std::size_t from = found - 1;
                best.Consider(kSourceCopy, from,
                              MatchLength(original.data() + from, target + output,
                                          std::min(left, original.size() - from)));
            }
            if (const std::size_t found = targetRuns.Find(target + output);
                found != 0 && found - 1 < output) {
                const std::size_t from = found - 1;
                best.Consider(kTargetCopy, from, MatchLength(target + from, target + output, left));
            }
        }
        if (best.length < std::min(kRun, left)) {
            // New bytes: kept findable for a target copy of them later on.
            if (left >= kRun) {
                targetRuns.Put(target + output, output);
            }
            writer.Literal(output);
            ++output;
            continue;
        }
        if (best.action == kSourceRead) {
            writer.SourceRead(best.length);
        } else {
            writer.Copy(best.action == kSourceCopy, best.from, best.length);
        }
        output += best.length;
    }
    writer.Flush();
    AppendLittleEndian32(out, Crc32(original));
    AppendLittleEndian32(out, Crc32(modified));
    AppendLittleEndian32(out, Crc32(out));
    return out;
}
