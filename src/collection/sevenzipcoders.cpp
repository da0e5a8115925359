/*
 * Finds how much memory a 7z's coders would take by walking the archive's headers, without
 * unpacking any member. LargestSevenZipCoder reads the fixed 32 bytes at the start, then the
 * header they point at, and goes round again for each packed header until it meets a plain one.
 * ReadStreams fills a Streams from the bytes a HeaderBytes cursor hands out, LargestOf takes the
 * maximum over it, and only when that is within the bound does UnpackHeader spend memory on the
 * next header. The parsers report failure through the cursor's Good, so it has to be checked
 * before what they read is used.
 */
#include "sevenzipcoders.h"

#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr std::size_t kSignatureHeaderLength = 32;
// More than the headers of any archive of images need: 20,000 members take about a megabyte.
constexpr std::uint64_t kLargestHeader = std::uint64_t{64} << 20;

// The property ids of the headers that lead to the coders.
enum Id : unsigned char {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kPackInfo = 0x06,
    kUnPackInfo = 0x07,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnPackSize = 0x0C,
    kEncodedHeader = 0x17,
};

// The coders' method ids (big-endian bytes) whose properties say how much memory they take.
constexpr std::uint64_t kLzma = 0x030101;
constexpr std::uint64_t kLzma2 = 0x21;
constexpr std::uint64_t kPpmd = 0x030401;

// pread takes its own offset and leaves the descriptor's position alone, so whoever reads fd next
// finds it where it was. A short read only moves the loop on; an error, or the file's end before
// count bytes, gives false with into perhaps partly filled.
bool ReadAt(int fd, std::uint64_t offset, void* into, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(into);
    while (count > 0) {
        const ssize_t got = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Goes from the last byte down to the first, so 00 00 00 04 gives 0x04000000. With a count above 8
// the highest bytes would be shifted out.
std::uint64_t Little(const unsigned char* at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) {
        value = (value << 8) | at[i];
    }
    return value;
}

// One coder of a folder, as far as its memory goes.
struct Coder {
    std::uint64_t method = 0;
    std::vector<unsigned char> properties;
};

struct Folder {
    std::vector<Coder> coders;
    std::uint64_t unpackSize = 0;  // of its last output: what the folder unpacks to
};

// What the headers' streams information tells of where and how the streams are packed.
struct Streams {
    std::uint64_t packPosition = 0;
    std::vector<std::uint64_t> packSizes;
    std::vector<Folder> folders;
};

// A cursor over header bytes; every read fails, and stays failed, past their end.
class HeaderBytes {
public:
    // Only a reference is kept: the vector must outlive the cursor and stay unchanged while it is
    // read.
    explicit HeaderBytes(const std::vector<unsigned char>& bytes) : fBytes(bytes) {}

    bool Good() const { return fGood; }

    unsigned char Byte() {
        if (fAt >= fBytes.size()) {
            // The 0 returned here equals kEnd, so a loop over property ids also ends when the
            // bytes run out.
            fGood = false;
            return 0;
        }
        return fBytes[fAt++];
    }

    // 7-Zip's NUMBER: as many leading one bits in the first byte as bytes follow, little-endian,
    // the first byte's remaining bits above them.
    std::uint64_t Number() {
        // For 81 02 the top bit says one byte follows: value takes 0x02, then the low six bits of
        // 0x81 go above it, which gives 0x102, or 258. A first byte of FF has no bits to spare and
        // is followed by a full 64-bit number.
        const unsigned char first = Byte();
        std::uint64_t value = 0;
        unsigned char mask = 0x80;
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if ((first & mask) == 0) {
                return value | (static_cast<std::uint64_t>(first & (mask - 1)) << (8 * i));
            }
            value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        }
        return value;
    }

    void Skip(std::uint64_t count) {
        // fAt stays within the size, so this subtraction cannot wrap, as fAt + count could. The
        // parsers also pass the largest 64-bit number, more than any header has left, to mark the
        // header as bad.
        if (count > fBytes.size() - fAt) {
            fGood = false;
            fAt = fBytes.size();
            return;
        }
        fAt += static_cast<std::size_t>(count);
    }

    // A count of things each at least one byte long: no more than the bytes left.
    std::uint64_t Count() {
        const std::uint64_t count = Number();
        // This limit keeps the loops and vectors that are sized by a count in proportion to the
        // bytes really there.
        if (count > fBytes.size() - fAt) {
            fGood = false;
            return 0;
        }
        return count;
    }

    // CRCs for count streams: a byte that says all are there, else a bit field, then the CRCs.
    void SkipDigests(std::uint64_t count) {
        std::uint64_t defined = count;
        if (Byte() == 0) {
            defined = 0;
            // Ten streams take two bytes of bits: FF C0 marks all ten as having a CRC, and 40
            // bytes are then skipped.
            for (std::uint64_t i = 0; i < count; i += 8) {
                const unsigned char bits = Byte();
                for (int bit = 0; bit < 8; ++bit) {
                    defined += (bits >> bit) & 1;
                }
            }
        }
        Skip(4 * defined);
    }

private:
    const std::vector<unsigned char>& fBytes;
    std::size_t fAt = 0;
    bool fGood = true;
};

void ReadPackInfo(HeaderBytes& in, Streams& streams) {
    streams.packPosition = in.Number();
    const std::uint64_t count = in.Count();
    for (unsigned char id = in.Byte(); in.Good() && id != kEnd; id = in.Byte()) {
        if (id == kSize) {
            for (std::uint64_t i = 0; i < count; ++i) {
                streams.packSizes.push_back(in.Number());
            }
        } else if (id == kCrc) {
            in.SkipDigests(count);
        } else {
            // Any other property gives its length before its data, so it can be stepped over
            // unread.
            in.Skip(in.Number());
        }
    }
}

// Leaves in outputs how many outputs the folder's coders have together. ReadUnPackInfo needs that
// number later, because the unpacked sizes come after all the folders, one for each output.
void ReadFolder(HeaderBytes& in, Folder& folder, std::uint64_t& outputs) {
    const std::uint64_t coders = in.Count();
    std::uint64_t inputs = 0;
    outputs = 0;
    for (std::uint64_t i = 0; i < coders && in.Good(); ++i) {
        const unsigned char flags = in.Byte();
        Coder coder;
        // The low four bits of flags give the id's length; 0x10 says that counts of inputs and
        // outputs follow, 0x20 that properties do. Without 0x10 a coder has one of each.
        const unsigned idSize = flags & 0x0F;
        for (unsigned byte = 0; byte < idSize; ++byte) {
            // The bytes 03 01 01 build up to 0x030101, which is kLzma.
            coder.method = (coder.method << 8) | in.Byte();
        }
        std::uint64_t coderInputs = 1;
        std::uint64_t coderOutputs = 1;
        if ((flags & 0x10) != 0) {
            coderInputs = in.Count();
            coderOutputs = in.Count();
        }
        if ((flags & 0x20) != 0) {
            const std::uint64_t size = in.Count();
            for (std::uint64_t byte = 0; byte < size; ++byte) {
                coder.properties.push_back(in.Byte());
            }
        }
        if ((flags & 0x80) != 0) {
            in.Skip(~std::uint64_t{0});  // alternative methods: no writer has ever made them
        }
        inputs += coderInputs;
        outputs += coderOutputs;
        folder.coders.push_back(std::move(coder));
    }
    // The steps below use outputs - 1, which would wrap round at zero.
    if (outputs == 0) {
        in.Skip(~std::uint64_t{0});
        return;
    }
    // Each pair ties one coder's output to another's input. One output stays untied, the folder's
    // own, so there is one pair fewer than outputs.
    for (std::uint64_t pair = 0; pair + 1 < outputs && in.Good(); ++pair) {
        in.Number();
        in.Number();
    }
    // The inputs no pair feeds come from packed streams, and their indexes are listed only when
    // there is more than one. With 7 inputs and 4 outputs, 3 inputs are tied and 4 indexes follow;
    // with 1 and 1, none does.
    const std::uint64_t packed = inputs - std::min(inputs, outputs - 1);
    if (packed > 1) {
        for (std::uint64_t i = 0; i < packed && in.Good(); ++i) {
            in.Number();
        }
    }
}

void ReadUnPackInfo(HeaderBytes& in, Streams& streams) {
    if (in.Byte() != kFolder) {
        in.Skip(~std::uint64_t{0});
        return;
    }
    const std::uint64_t count = in.Count();
    if (in.Byte() != 0) {  // folders kept in another stream: no writer does so
        in.Skip(~std::uint64_t{0});
        return;
    }
    // Kept beside the folders until their sizes are read below.
    std::vector<std::uint64_t> outputs(static_cast<std::size_t>(count));
    streams.folders.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < streams.folders.size() && in.Good(); ++i) {
        ReadFolder(in, streams.folders[i], outputs[i]);
    }
    for (unsigned char id = in.Byte(); in.Good() && id != kEnd; id = in.Byte()) {
        if (id == kCodersUnPackSize) {
            for (std::size_t i = 0; i < streams.folders.size(); ++i) {
                for (std::uint64_t size = 0; size < outputs[i]; ++size) {
                    // Each size replaces the one before, so the last output's stays.
                    streams.folders[i].unpackSize = in.Number();
                }
            }
        } else if (id == kCrc) {
            in.SkipDigests(count);
        } else {
            in.Skip(in.Number());
        }
    }
}

// PackInfo and UnPackInfo; what follows them (the substreams) says nothing of the coders.
bool ReadStreams(HeaderBytes& in, Streams& streams) {
    // Returning as soon as the coders are read leaves the cursor in the middle of the streams
    // information, so a caller cannot read on from there. An end mark right at the start is
    // accepted and leaves no folders, for which LargestOf gives 0.
    for (unsigned char id = in.Byte(); in.Good() && id != kEnd; id = in.Byte()) {
        if (id == kPackInfo) {
            ReadPackInfo(in, streams);
        } else if (id == kUnPackInfo) {
            ReadUnPackInfo(in, streams);
            return in.Good();
        } else {
            return false;
        }
    }
    return in.Good();
}

std::uint64_t CoderMemory(const Coder& coder) {
    // The first property byte packs LZMA's other settings; the dictionary size follows it in four
    // bytes.
    if (coder.method == kLzma && coder.properties.size() >= 5) {
        return Little(coder.properties.data() + 1, 4);
    }
    if (coder.method == kLzma2 && !coder.properties.empty()) {
        const unsigned bits = coder.properties[0] & 0x3F;
        // LZMA2 codes the size in one byte, as 2 or 3 times a power of two: 24 gives 2 << 23, or
        // 16 MiB, and 39 gives 3 << 30, or 3 GiB. From 40 on the largest number stands in, so that
        // it exceeds any smaller bound.
        return bits >= 40 ? ~std::uint64_t{0} : (std::uint64_t{2} | (bits & 1)) << (bits / 2 + 11);
    }
    // PPMd's first byte is its order; the size of its model follows.
    if (coder.method == kPpmd && coder.properties.size() >= 5) {
        return Little(coder.properties.data() + 1, 4);
    }
    return 0;
}

std::uint64_t LargestOf(const Streams& streams) {
    std::uint64_t largest = 0;
    for (const Folder& folder : streams.folders) {
        for (const Coder& coder : folder.coders) {
            largest = std::max(largest, CoderMemory(coder));
        }
    }
    return largest;
}

// The header that an encoded header packs: its one folder of one LZMA or LZMA2 coder unpacked.
bool UnpackHeader(int fd, const Streams& streams, std::vector<unsigned char>& header) {
    // Both sizes are claims of the header, so they are held to the limit before the vectors below
    // are made from them.
    if (streams.folders.size() != 1 || streams.folders[0].coders.size() != 1 ||
        streams.packSizes.size() != 1 || streams.packSizes[0] > kLargestHeader ||
        streams.folders[0].unpackSize > kLargestHeader) {
        return false;
    }
    const Coder& coder = streams.folders[0].coders[0];
    lzma_filter filters[2] = {
        {coder.method == kLzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, nullptr},
        {LZMA_VLI_UNKNOWN, nullptr}};
    // The filter above falls back to LZMA2 for every method but kLzma, so the method is checked
    // here before its properties are decoded as such.
    if ((coder.method != kLzma && coder.method != kLzma2) ||
        lzma_properties_decode(&filters[0], nullptr, coder.properties.data(),
                               coder.properties.size()) != LZMA_OK) {
        return false;
    }
    std::vector<unsigned char> packed(static_cast<std::size_t>(streams.packSizes[0]));
    header.assign(static_cast<std::size_t>(streams.folders[0].unpackSize), 0);
    lzma_stream stream = LZMA_STREAM_INIT;
    bool unpacked =
        ReadAt(fd, kSignatureHeaderLength + streams.packPosition, packed.data(), packed.size()) &&
        lzma_raw_decoder(&stream, filters) == LZMA_OK;
    // liblzma allocated the options with malloc, as no allocator was given. The decoder has taken
    // what it needs from them by now, and they are freed whether or not it was set up.
    std::free(filters[0].options);
    if (unpacked) {
        stream.next_in = packed.data();
        stream.avail_in = packed.size();
        stream.next_out = header.data();
        stream.avail_out = header.size();
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        // Raw LZMA data may have no end mark, so LZMA_OK will do as well as LZMA_STREAM_END,
        // provided the header was filled to its last byte.
        unpacked = (status == LZMA_OK || status == LZMA_STREAM_END) && stream.avail_out == 0;
    }
    lzma_end(&stream);
    return unpacked;
}

}  // namespace

bool IsSevenZipFile(int fd) {
    unsigned char start[sizeof kSignature];
    return ReadAt(fd, 0, start, sizeof start) && std::memcmp(start, kSignature, sizeof start) == 0;
}

std::optional<std::uint64_t> LargestSevenZipCoder(int fd, std::uint64_t bound) {
    unsigned char start[kSignatureHeaderLength];
    struct stat status;
    if (!ReadAt(fd, 0, start, sizeof start) || fstat(fd, &status) != 0 ||
        std::memcmp(start, kSignature, sizeof kSignature) != 0) {
        return std::nullopt;
    }
    // The header's offset counts from the end of the 32 bytes at the start, not from the file's
    // beginning.
    const std::uint64_t offset = Little(start + 12, 8);
    const std::uint64_t size = Little(start + 20, 8);
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    // Each subtraction follows the check that keeps it from wrapping. In a file of 1,000 bytes the
    // offset may be up to 968, and with an offset of 900 the size up to 68.
    if (size > kLargestHeader || fileSize < kSignatureHeaderLength ||
        offset > fileSize - kSignatureHeaderLength ||
        size > fileSize - kSignatureHeaderLength - offset) {
        return std::nullopt;
    }
    std::vector<unsigned char> header(static_cast<std::size_t>(size));
    if (!ReadAt(fd, kSignatureHeaderLength + offset, header.data(), header.size())) {
        return std::nullopt;
    }
    // Carried from round to round, so a packed header's own coder counts along with those of the
    // members.
    std::uint64_t largest = 0;
    // An encoded header may itself be packed into another: 7-Zip never does so twice, but each
    // round is checked the same way.
    for (;;) {
        HeaderBytes in(header);
        const unsigned char id = in.Byte();
        if (id == kEncodedHeader) {
            Streams streams;
            if (!ReadStreams(in, streams)) {
                return std::nullopt;
            }
            largest = std::max(largest, LargestOf(streams));
            std::vector<unsigned char> unpacked;
            // The order matters: the bound is tested before UnpackHeader lets liblzma allocate the
            // dictionary. A header that cannot be unpacked still gives what is known so far.
            if (largest > bound || !UnpackHeader(fd, streams, unpacked)) {
                return largest;
            }
            header = std::move(unpacked);
            continue;
        }
        if (id != kHeader) {
            return std::nullopt;
        }
        unsigned char next = in.Byte();
        if (next == kArchiveProperties) {
            // Archive properties are pairs of a type and a length with data, up to an end mark;
            // the id after them is the one wanted.
            for (unsigned char type = in.Byte(); in.Good() && type != kEnd; type = in.Byte()) {
                in.Skip(in.Number());
            }
            next = in.Byte();
        }
        // The streams of the members' data; libarchive reads no additional streams, nor do we.
        if (next == kMainStreamsInfo) {
            Streams streams;
            if (!ReadStreams(in, streams)) {
                return std::nullopt;
            }
            largest = std::max(largest, LargestOf(streams));
        } else if (next == kAdditionalStreamsInfo || !in.Good()) {
            return std::nullopt;
        }
        // A header without main streams, as when no member has data, comes here too and gives what
        // the earlier rounds found, or 0.
        return largest;
    }
}
