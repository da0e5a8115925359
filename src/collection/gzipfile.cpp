/*
 * Unpacks a gzip file block by block into a MemberCopy. The loop refills the input when it runs
 * out, inflates into a fixed output buffer, checks the limit and writes what was produced. Reads
 * use pread with an offset of their own, so the descriptor's position neither matters nor changes.
 * streamEnded carries over between rounds whether the last stream was complete, which decides if
 * the end of the file is success or damage.
 */
#include "gzipfile.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned char kMagic[] = {0x1F, 0x8B};
constexpr std::size_t kInputSize = 1 << 16;
constexpr std::size_t kOutputSize = 1 << 18;
// zlib's window of up to 32 KB, with its gzip wrapper (header, CRC32 and length) and only that.
constexpr int kGzipWindowBits = 15 + 16;

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// zlib's words, the checks it makes of the stream's end told as what they mean.
std::string DamageReason(const z_stream& stream) {
    const std::string_view said = stream.msg != nullptr ? stream.msg : "";
    if (said == "incorrect data check") {
        return "its data does not match the CRC stored with it";
    }
    if (said == "incorrect length check") {
        return "its length does not match the one stored with it";
    }
    return said.empty() ? "its data cannot be unpacked" : std::string(said);
}

}  // namespace

bool IsGzipFile(int fd) {
    unsigned char start[sizeof kMagic];
    // A file shorter than the two bytes gives a short read and counts as no gzip file.
    return pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
           std::memcmp(start, kMagic, sizeof kMagic) == 0;
}

GzipResult UnpackGzip(int fd, MemberCopy& copy, std::uint64_t limit, std::uint64_t& length,
                      std::string& reason) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
        reason = "no memory to unpack it";
        return GzipResult::kSystem;
    }
    // Set up only after inflateInit2 succeeded; from here every return releases zlib's state.
    const std::unique_ptr<z_stream, InflateEnd> ending(&stream);
    std::vector<unsigned char> input(kInputSize);
    std::vector<unsigned char> output(kOutputSize);
    std::uint64_t readOffset = 0;
    length = 0;
    bool streamEnded = false;
    for (;;) {
        // Input left over from the last round is used up first, as one block of input can unpack
        // to many blocks of output.
        if (stream.avail_in == 0) {
            const ssize_t got =
                pread(fd, input.data(), input.size(), static_cast<off_t>(readOffset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                reason = std::strerror(errno);
                return GzipResult::kSystem;
            }
            if (got == 0) {
                // Running out of input is a proper end only right after a finished stream;
                // anywhere else the checksum and length at the end were not reached.
                if (streamEnded) {
                    return GzipResult::kDone;
                }
                reason = "it is cut short";
                return GzipResult::kDamaged;
            }
            readOffset += static_cast<std::uint64_t>(got);
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        if (streamEnded) {
            // A further stream follows, as gzip writes one per file it is given more than one;
            // anything else after the end is no part of the data, which gzip passes over too.
            if (stream.next_in[0] != kMagic[0] || inflateReset(&stream) != Z_OK) {
                return GzipResult::kDone;
            }
            streamEnded = false;
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            if (status == Z_MEM_ERROR) {
                reason = "no memory to unpack it";
                return GzipResult::kSystem;
            }
            reason = DamageReason(stream);
            return GzipResult::kDamaged;
        }
        const std::size_t produced = output.size() - stream.avail_out;
        // Checked before the write, so the copy holds at most limit bytes; exactly limit is
        // accepted. length counts across all the streams and is also the offset of the next write.
        if (length + produced > limit) {
            length += produced;
            return GzipResult::kTooLarge;
        }
        if (!copy.Write(length, output.data(), produced, reason)) {
            return GzipResult::kSystem;
        }
        length += produced;
        // Recorded after the write, because the call that ends a stream can also produce its last
        // bytes.
        streamEnded = status == Z_STREAM_END;
    }
}
