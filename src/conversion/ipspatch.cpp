// IPS: "PATCH", then records of a 3-byte offset and a 2-byte length with that many bytes (a
// length of 0: an RLE record, a 2-byte count and the one byte to repeat), up to the offset that
// spells "EOF"; after it, optionally, the 3-byte length the result is cut or extended (with
// zeros) to. No checks of its own: the bounds are all there is to check.
#include <algorithm>
#include <cstring>
#include <vector>

#include "patchcodec.h"

namespace patchcodec {

namespace {

constexpr std::size_t kMagicLength = 5;         // "PATCH"
constexpr std::uint32_t kEndOffset = 0x454F46;  // "EOF"

struct Record {
    std::uint32_t offset;
    std::uint32_t length;
    ByteView bytes;  // empty for an RLE record
    unsigned char fill = 0;
};

std::string At(std::size_t position) {
    return " at byte " + std::to_string(position) + " of the patch";
}

}  // namespace

bool WalkIps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal,
             const Application* applying) {
    Cursor cursor(patch.subspan(kMagicLength));
    std::vector<Record> records;
    std::uint64_t end = applying ? applying->source.size() : 0;
    for (;;) {
        const std::size_t start = kMagicLength + cursor.Position();
        std::uint32_t offset;
        if (!cursor.BigEndian(3, offset)) {
            refusal = Damaged("is cut short: it ends" + At(start) + " without \"EOF\"");
            return false;
        }
        if (offset == kEndOffset) {
            break;
        }
        Record record{offset, 0, {}};
        if (!cursor.BigEndian(2, record.length)) {
            refusal = Damaged("is cut short in the record" + At(start));
            return false;
        }
        if (record.length == 0) {
            if (!cursor.BigEndian(2, record.length) || !cursor.Byte(record.fill)) {
                refusal = Damaged("is cut short in the RLE record" + At(start));
                return false;
            }
        } else if (!cursor.Take(record.length, record.bytes)) {
            refusal = Damaged("is cut short: the record" + At(start) + " holds " +
                              std::to_string(record.length) + " bytes, the patch only " +
                              std::to_string(cursor.Left()) + " more");
            return false;
        }
        end = std::max<std::uint64_t>(end, std::uint64_t{offset} + record.length);
        records.push_back(record);
    }
    facts.records = records.size();
    if (cursor.Left() == 3) {
        std::uint32_t truncation;
        cursor.BigEndian(3, truncation);
        facts.truncation = truncation;
        end = truncation;
    } else if (cursor.Left() != 0) {
        refusal = Damaged("has " + std::to_string(cursor.Left()) +
                          " bytes after \"EOF\" where only a 3-byte length can follow");
        return false;
    }
    if (!applying) {
        return true;
    }
    if (end > kLargestPatchTarget) {
        refusal = TooLarge(end);
        return false;
    }
    const ByteView source = applying->source;
    // The source copied in once, and only what extends it zeroed, rather than all zeroed first.
    Bytes whole;
    whole.reserve(applying->front + end);
    whole.resize(applying->front);
    whole.insert(
        whole.end(), source.begin(),
        source.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(source.size(), end)));
    whole.resize(applying->front + end);
    const auto made = whole.begin() + static_cast<std::ptrdiff_t>(applying->front);
    for (const Record& record : records) {
        if (record.offset >= end) {
            continue;  // cut away again by the truncation length
        }
        const std::size_t count = std::min<std::uint64_t>(record.length, end - record.offset);
        if (record.bytes.empty()) {
            std::fill_n(made + record.offset, count, record.fill);
        } else {
            std::copy_n(record.bytes.begin(), count, made + record.offset);
        }
    }
    *applying->target = std::move(whole);
    return true;
}

}  // namespace patchcodec
