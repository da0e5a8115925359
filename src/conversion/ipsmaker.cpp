// An IPS patch made from the bytes that differ: runs of them joined where the equal bytes between
// cost less than a record's header, runs of one byte as RLE records where that is shorter, every
// record kept off the offset that spells "EOF", and the truncation length after "EOF" when the
// modified data is the shorter.
#include <algorithm>
#include <vector>

#include "patches.h"

namespace {

constexpr std::size_t kLargestIpsData = std::size_t{16} << 20;  // what 3-byte offsets reach
constexpr std::size_t kEndOffset = 0x454F46;                    // "EOF"
constexpr std::size_t kLongestRecord = 0xFFFF;
constexpr std::size_t kRecordHeader = 5;  // offset and length
constexpr std::size_t kRleRecord = 8;     // offset, 0, count and the byte

struct Piece {
    std::size_t start;
    std::size_t length;
    bool rle;
};

bool Differs(ByteView original, ByteView modified, std::size_t i) {
    return i >= original.size() || original[i] != modified[i];
}

// The pieces of the differing run [start, end): its runs of one byte long enough to pay as RLE
// records (a run inside the range splits a plain record in two, which costs a header more).
void AddPieces(ByteView modified, std::size_t start, std::size_t end, std::vector<Piece>& pieces) {
    std::size_t plain = start;
    std::size_t i = start;
    while (i < end) {
        std::size_t run = 1;
        while (i + run < end && modified[i + run] == modified[i]) {
            ++run;
        }
        const bool atEdge = i == start || i + run == end;
        if (run > kRleRecord + (atEdge ? 0 : kRecordHeader)) {
            if (plain < i) {
                pieces.push_back({plain, i - plain, false});
            }
            pieces.push_back({i, run, true});
            plain = i + run;
        }
        i += run;
    }
    if (plain < end) {
        pieces.push_back({plain, end - plain, false});
    }
}

// No record may start at the offset that spells "EOF": the piece there starts a byte earlier,
// which the piece before gives up if it holds it.
void KeepOffEndOffset(std::vector<Piece>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].start != kEndOffset) {
            continue;
        }
        if (i > 0 && pieces[i - 1].start + pieces[i - 1].length == kEndOffset) {
            if (--pieces[i - 1].length == 0) {
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i - 1));
                --i;
            }
        }
        Piece& piece = pieces[i];
        if (piece.rle || piece.length + 1 > kLongestRecord) {
            // Two plain bytes, the byte before and the first of the piece, then the rest.
            const Piece rest{kEndOffset + 1, piece.length - 1, piece.rle};
            piece = {kEndOffset - 1, 2, false};
            if (rest.length > 0) {
                pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i + 1), rest);
            }
        } else {
            piece = {kEndOffset - 1, piece.length + 1, false};
        }
    }
}

void Append(Bytes& out, std::size_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

}  // namespace

bool MakeIps(ByteView original, ByteView modified, Bytes& patch, std::string& why) {
    if (original.size() > kLargestIpsData || modified.size() > kLargestIpsData) {
        why = "IPS reaches only the first 16 MiB of an image, and the data is " +
              std::to_string(std::max(original.size(), modified.size())) +
              " bytes long: make a BPS patch instead";
        return false;
    }
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < modified.size()) {
        if (!Differs(original, modified, i)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i + 1;
        // Equal bytes between two differing ones cost less inside a record than a new header.
        for (std::size_t next = end; next < modified.size() && next - end <= kRecordHeader;
             ++next) {
            if (Differs(original, modified, next)) {
                end = next + 1;
            }
        }
        AddPieces(modified, start, end, pieces);
        i = end;
    }
    // Records of at most kLongestRecord bytes, none ending where the next would start at "EOF".
    std::vector<Piece> records;
    for (const Piece& piece : pieces) {
        for (std::size_t done = 0; done < piece.length;) {
            std::size_t length = std::min(kLongestRecord, piece.length - done);
            if (piece.start + done + length == kEndOffset && length > 1 &&
                done + length < piece.length) {
                --length;
            }
            records.push_back({piece.start + done, length, piece.rle});
            done += length;
        }
    }
    KeepOffEndOffset(records);

    Bytes out = {'P', 'A', 'T', 'C', 'H'};
    for (const Piece& record : records) {
        Append(out, record.start, 3);
        if (record.rle) {
            Append(out, 0, 2);
            Append(out, record.length, 2);
            out.push_back(modified[record.start]);
        } else {
            Append(out, record.length, 2);
            const auto from = modified.begin() + static_cast<std::ptrdiff_t>(record.start);
            out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(record.length));
        }
    }
    out.insert(out.end(), {'E', 'O', 'F'});
    if (modified.size() < original.size()) {
        Append(out, modified.size(), 3);
    }
    patch = std::move(out);
    return true;
}
