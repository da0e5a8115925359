// The Transfer action: identify the image, upload it part file by part file in 8 KB blocks, one
// copier bank each, and send the closing commands that start it.
#include <Entry.h>
#include <OS.h>
#include <Window.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "partfiles.h"
#include "swcview.h"

namespace {

constexpr unsigned int kHeaderAddress = 0x0400;
constexpr unsigned int kBlockAddress = 0x8000;
constexpr int kStartAddress = 0xC008;      // written first, with 0
constexpr int kBankGroupAddress = 0xC010;  // which 512-bank group the next block goes to
constexpr uint32_t kBanksPerGroup = 512;
constexpr char kLargeImageGroup = 2;  // written to the group address after more than 512 blocks

// Header fields the upload reads.
constexpr int kModeByte = 2;
constexpr unsigned char kMoreParts = 0x40;  // in the mode byte: a further part file follows
constexpr int kFlagsByte = 3;
constexpr unsigned char kForcedModeFlag = 0x80;  // in byte 3: the mode sent becomes kForcedMode
constexpr unsigned char kForcedMode = 0x30;
constexpr int kIdByte1 = 8, kIdByte2 = 9, kFileTypeByte = 10;
constexpr unsigned char kGameImageType = 4;

constexpr char kStatusCode = 5;  // closing sub-command: the number of blocks sent
constexpr char kModeCode = 1;    // closing sub-command: the mode byte

constexpr useconds_t kStepPause = 60;

uint32_t BlockCount(const unsigned char* header) {
    return header[0] | header[1] << 8;
}

// A header with the copier's identification bytes names its file type; only game images go up.
bool IsRefused(const unsigned char* header) {
    return header[kIdByte1] == 0xAA && header[kIdByte2] == 0xBB &&
           header[kFileTypeByte] != kGameImageType;
}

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

}  // namespace

std::atomic<int> interruptsignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

bool SwcView::interrupted() {
    if (interruptsignal.load() == 0) {
        return false;
    }
    const std::string text = "The transfer was interrupted after " + Blocks(bank);
    linkfault(kLinkInterrupted, text.c_str());
    return true;
}

void SwcView::PartCutShort(const std::string& part, const std::string& what, size_t got,
                           size_t expected) {
    const std::string text =
        "The part file " + part + " was not sent whole: " + what + " gave " + std::to_string(got) +
        " of its " + std::to_string(expected) + " bytes, " + std::to_string(expected - got) +
        " are missing; the file may have been cut short while it was sent." + EndedAfter(bank);
    linkfault(kLinkPartRefused, text.c_str());
}

void SwcView::count() {
    char title[32];
    std::snprintf(title, sizeof title, "Sending: %3d", static_cast<int>(blocksleft));
    Window()->SetTitle(title);
    --blocksleft;
    std::printf("%3d\n", static_cast<int>(blocksleft));
    std::fflush(stdout);  // the countdown is progress: it must show now, also through a pipe
    snooze(kStepPause);
}

int SwcView::SfcLoad(const char* path) {
    WB(kStartAddress, 0);
    bank = 0;
    std::string part = path;
    std::string previous;  // the part file before, for a message when no name follows from it
    for (;;) {
        if (portclosed || interrupted()) {
            return 1;
        }
        std::string reason;
        imagefd = part.empty() ? FileDescriptor() : OpenPartFile(part, reason);
        if (!imagefd.IsOpen()) {
            if (previous.empty()) {
                // No header of this image was read: the closing mode byte must not come from
                // whatever image went before.
                std::memset(header, 0, sizeof header);
            }
            std::string text;
            if (part.empty()) {
                text = "The image goes on after the part file " + previous;
                text += ", but no name for a further part file follows from its name.";
                text += EndedAfter(bank);
            } else {
                text = "Cannot open the part file " + part;
                text += ": " + reason + "." + EndedAfter(bank);
                text += " Put all part files of the image in one folder and try again.";
            }
            linkfault(kLinkPartMissing, text.c_str());
            return 1;
        }
        // The length at the open says what every read must give: a read that gives less means
        // the file was cut short under the upload (or could not be read), and zeros sent in place
        // of its bytes would go to the copier as if they were the image.
        struct stat status;
        const off_t length = fstat(imagefd.Get(), &status) == 0 ? status.st_size : 0;
        const size_t headerRead = ReadFilled(imagefd.Get(), header, sizeof header);
        if (headerRead < BytesHeld(length, 0, sizeof header)) {
            imagefd.Reset();
            PartCutShort(part, "its copier header", headerRead,
                         BytesHeld(length, 0, sizeof header));
            return 1;
        }
        if (IsRefused(header)) {
            imagefd.Reset();
            const std::string text =
                "The part file " + part + " was not sent: its copier header gives the file type " +
                std::to_string(header[kFileTypeByte]) +
                ", and only type 4, a game image, can be uploaded." + EndedAfter(bank);
            linkfault(kLinkPartRefused, text.c_str());
            return 1;
        }
        // The header's count alone decides how many blocks go out; one that runs past the end of
        // the file would send blocks of nothing, for hours at its largest, as if they were the
        // image.
        const uint32_t held = BlocksHeld(length);
        if (BlockCount(header) > held) {
            imagefd.Reset();
            const std::string text =
                "The part file " + part + " was not sent: its copier header counts " +
                std::to_string(BlockCount(header)) + " blocks of 8 KB, but the file holds " +
                std::to_string(held) + " after the header; it may have been cut short." +
                EndedAfter(bank);
            linkfault(kLinkPartRefused, text.c_str());
            return 1;
        }
        blocksleft = static_cast<int32_t>(BlockCount(header));
        MBK(0);
        download(header, kHeaderAddress, sizeof header);
        for (fileblock = 0; fileblock < BlockCount(header) && !portclosed; ++fileblock) {
            if (interrupted()) {
                imagefd.Reset();
                return 1;
            }
            count();
            // A last block that the file holds only in part goes out filled with zeros.
            const off_t offset =
                static_cast<off_t>(sizeof header + size_t{fileblock} * sizeof block);
            const size_t expected = BytesHeld(length, offset, sizeof block);
            const size_t got = ReadFilled(imagefd.Get(), block, sizeof block);
            if (got < expected) {
                imagefd.Reset();
                PartCutShort(part,
                             "block " + std::to_string(fileblock + 1) + " of " +
                                 std::to_string(BlockCount(header)),
                             got, expected);
                return 1;
            }
            WB(kBankGroupAddress, static_cast<char>(bank / kBanksPerGroup));
            MBK(static_cast<int>(bank));
            ++bank;
            download(block, kBlockAddress, sizeof block);
        }
        imagefd.Reset();
        if (portclosed) {
            return 1;
        }
        if ((header[kModeByte] & kMoreParts) == 0) {
            break;
        }
        previous = part;
        part = NextPartPath(previous);
    }
    if ((header[kFlagsByte] & kForcedModeFlag) != 0) {
        header[kModeByte] = kForcedMode;
    }
    if (bank > kBanksPerGroup) {
        WB(kBankGroupAddress, kLargeImageGroup);
    }
    MBK(0);
    return portclosed ? 1 : 0;
}

void SwcView::StartTransfer() {
    if (BEntry(&imageref, true).GetPath(&imagepath) != B_OK) {
        // A link whose target is gone resolves to nothing: the chosen entry itself goes on, so
        // that the identification's message names the file that cannot be opened.
        BEntry(&imageref).GetPath(&imagepath);
    }
    const char* path = imagepath.Path() != nullptr ? imagepath.Path() : "";

    const bool opened = openport();
    getcinfo(path);
    if (!identified) {
        linkresult = kLinkImageNotOpened;
    }
    if (!opened) {
        return;
    }
    if (!identified) {
        closeport();
        return;
    }
    SfcLoad(path);
    if (linkresult == kLinkInterrupted) {
        closeport();
        return;
    }
    SUB(kStatusCode, static_cast<char>(bank), static_cast<char>(bank >> 8), 0);
    SUB(kModeCode, static_cast<char>(header[kModeByte]), 0, 0);
    strobe();
    closeport();
}
