// The Transfer action: identify the image, upload it part file by part file in 8 KB blocks, one
// copier bank each, and send the closing commands that start it.
#include <OS.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "copierheader.h"
#include "copierlink.h"
#include "partchain.h"

namespace {

constexpr unsigned int kHeaderAddress = 0x0400;
constexpr unsigned int kBlockAddress = 0x8000;
constexpr int kStartAddress = 0xC008;      // written first, with 0
constexpr int kBankGroupAddress = 0xC010;  // which 512-bank group the next block goes to
constexpr uint32_t kBanksPerGroup = 512;
constexpr char kLargeImageGroup = 2;  // written to the group address after more than 512 blocks

constexpr char kStatusCode = 5;  // closing sub-command: the number of blocks sent
constexpr char kModeCode = 1;    // closing sub-command: the mode byte

constexpr bigtime_t kStepPause = 60;

std::string Blocks(uint32_t blocks) {
    return std::to_string(blocks) + (blocks == 1 ? " block." : " blocks.");
}

std::string EndedAfter(uint32_t blocks) {
    return "\nThe transfer was ended after " + Blocks(blocks);
}

// The bytes a read of size bytes at offset must give from a file of length bytes.
size_t BytesHeld(off_t length, off_t offset, size_t size) {
    if (length <= offset) {
        return 0;
    }
    const auto rest = static_cast<std::make_unsigned_t<off_t>>(length - offset);
    return rest < size ? static_cast<size_t>(rest) : size;
}

// Why a part file of size bytes with this copier header cannot go up, or nothing when it can.
std::string RefusalOf(const unsigned char* header, off_t size) {
    if (size < static_cast<off_t>(kCopierHeaderSize)) {
        // Zeros in place of the missing bytes would make a header the file never had.
        return "it holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
               ", fewer than the 512 of its copier header.";
    }
    if (IsRefusedHeader(header)) {
        return "its copier header gives the file type " + std::to_string(header[kFileTypeField]) +
               ", and only type 4, a game image, can be uploaded.";
    }
    // The header's count alone decides how many blocks go out; one that runs past the end of the
    // file would send blocks of nothing, for hours at its largest, as if they were the image.
    const uint32_t held = BlocksHeld(size);
    if (HeaderBlockCount(header) > held) {
        return "its copier header counts " + std::to_string(HeaderBlockCount(header)) +
               " blocks of 8 KB, but the file holds " + std::to_string(held) +
               " after the header; it may have been cut short.";
    }
    return {};
}

// Makes the copier header for a bare image of size bytes, which is sent from its first byte on.
// Returns why the image cannot go up, or nothing when it can.
std::string MakeHeaderFor(off_t size, MadeHeader& made, unsigned char* header) {
    // Refused, the image leaves a header of zeros: the closing mode byte must not come from
    // whatever image went before.
    std::memset(header, 0, kCopierHeaderSize);
    if (size == 0) {
        return "it is empty.";
    }
    if (BlocksFor(size) > kLargestBlockCount) {
        return "its " + std::to_string(size) + " bytes are more than the 65535 blocks of 8 KB " +
               "that a copier header can count.";
    }
    made.blocks = static_cast<uint32_t>(BlocksFor(size));
    MakeCopierHeader(made, header);
    return {};
}

}  // namespace

std::atomic<int> interruptsignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

bool CopierLink::interrupted() {
    if (interruptsignal.load() == 0) {
        return false;
    }
    linkfault(kLinkInterrupted, "The transfer was interrupted after " + Blocks(bank));
    return true;
}

void CopierLink::PartCutShort(const std::string& part, const std::string& what, size_t got,
                              size_t expected) {
    const std::string text =
        "The part file " + part + " was not sent whole: " + what + " gave " + std::to_string(got) +
        " of its " + std::to_string(expected) + " bytes, " + std::to_string(expected - got) +
        " are missing; the file may have been cut short while it was sent." + EndedAfter(bank);
    linkfault(kLinkPartRefused, text);
}

void CopierLink::count() {
    fObserver.BlockStarted(blocksleft);
    --blocksleft;
    snooze(kStepPause);
}

int CopierLink::SfcLoad(const char* path, const ImageToSend& image, HeaderMap map) {
    WB(kStartAddress, 0);
    bank = 0;
    PartChain chain(path);
    for (;;) {
        if (PortClosed() || interrupted()) {
            return 1;
        }
        ChainPart part;
        std::string reason;
        const PartChain::Step step = chain.Next(part, reason);
        if (step == PartChain::Step::kEnd) {
            break;
        }
        if (step != PartChain::Step::kPart) {
            if (chain.Previous().empty()) {
                // No header of this image was read: the closing mode byte must not come from
                // whatever image went before.
                header.fill(0);
            }
            std::string text;
            if (step == PartChain::Step::kNoName) {
                text = "The image goes on after the part file " + chain.Previous();
                text += ", but no name for a further part file follows from its name.";
                text += EndedAfter(bank);
            } else {
                text = "Cannot open the part file " + chain.Tried();
                text += ": " + reason + "." + EndedAfter(bank);
                text += " Put all part files of the image in one folder and try again.";
            }
            linkfault(kLinkPartMissing, text);
            return 1;
        }
        imagefd = std::move(part.file);
        // The length at the open says what every read must give: a read that gives less means
        // the file was cut short under the upload (or could not be read), and zeros sent in place
        // of its bytes would go to the copier as if they were the image.
        const off_t length = part.Size();
        // A bare image has no copier header of its own: one is made for it, by the length test
        // of its identification.
        const bool making = part.headerless;
        const off_t dataStart = making ? 0 : static_cast<off_t>(kCopierHeaderSize);
        MadeHeader made;
        made.hirom = map == HeaderMap::kHiRom || (map == HeaderMap::kIdentified && image.hirom);
        made.ramsize = image.ramsize;
        std::string refusal;
        if (making) {
            refusal = MakeHeaderFor(length, made, header.data());
        } else {
            header = part.header;
            if (part.headerRead < part.HeaderHeld()) {
                imagefd.Reset();
                PartCutShort(part.path, "its copier header", part.headerRead, part.HeaderHeld());
                return 1;
            }
            refusal = RefusalOf(header.data(), length);
        }
        if (!refusal.empty()) {
            imagefd.Reset();
            std::string text = making ? "The image " : "The part file ";
            text += part.path + " was not sent: ";
            text += refusal + EndedAfter(bank);
            linkfault(kLinkPartRefused, text);
            return 1;
        }
        if (making) {
            fObserver.Notice("No copier header in this image: one was made for the upload (" +
                             DescribeMadeHeader(made) + ").");
        }
        blocksleft = static_cast<int32_t>(HeaderBlockCount(header.data()));
        MBK(0);
        download(header.data(), kHeaderAddress, sizeof header);
        for (fileblock = 0; fileblock < HeaderBlockCount(header.data()) && !PortClosed();
             ++fileblock) {
            if (interrupted()) {
                imagefd.Reset();
                return 1;
            }
            count();
            // A last block that the file holds only in part goes out filled with zeros.
            const off_t offset = dataStart + static_cast<off_t>(size_t{fileblock} * sizeof block);
            const size_t expected = BytesHeld(length, offset, sizeof block);
            const size_t got = ReadFilled(imagefd.Get(), block, sizeof block);
            if (got < expected) {
                imagefd.Reset();
                PartCutShort(part.path,
                             "block " + std::to_string(fileblock + 1) + " of " +
                                 std::to_string(HeaderBlockCount(header.data())),
                             got, expected);
                return 1;
            }
            WB(kBankGroupAddress, static_cast<char>(bank / kBanksPerGroup));
            MBK(static_cast<int>(bank));
            ++bank;
            download(block, kBlockAddress, sizeof block);
        }
        imagefd.Reset();
        if (PortClosed()) {
            return 1;
        }
    }
    if ((header[kFlagsField] & kForcedModeFlag) != 0) {
        header[kModeField] = kForcedMode;
    }
    if (bank > kBanksPerGroup) {
        WB(kBankGroupAddress, kLargeImageGroup);
    }
    MBK(0);
    return PortClosed() ? 1 : 0;
}

void CopierLink::Transfer(const char* path, HeaderMap map) {
    const bool opened = openport();
    const ImageToSend image = fObserver.IdentifyForTransfer(path);
    if (!image.identified) {
        linkresult = kLinkImageNotOpened;
    }
    if (!opened) {
        return;
    }
    if (!image.identified) {
        closeport();
        return;
    }
    SfcLoad(path, image, map);
    if (linkresult == kLinkInterrupted) {
        closeport();
        return;
    }
    SUB(kStatusCode, static_cast<char>(bank), static_cast<char>(bank >> 8), 0);
    SUB(kModeCode, static_cast<char>(header[kModeField]), 0, 0);
    strobe();
    closeport();
}
