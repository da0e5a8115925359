// The Transfer action: identify the image, upload it part file by part file in 8 KB blocks, one
// copier bank each, and send the closing commands that start it.
#include <OS.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "chips.h"
#include "copierheader.h"
#include "copierlink.h"
#include "imageverification.h"
#include "madeheader.h"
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

constexpr const char* kNothingSent = "\nNothing was sent to the copier.";

PlanOutcome Refused(LinkResult result, const std::string& text) {
    return {result, false, text + kNothingSent};
}

// Why the walk of the image's part files stopped, in the user's words.
PlanOutcome RefusedChain(const ChainFailure& failure) {
    switch (failure.kind) {
        case ChainFailure::kNone:
            break;
        case ChainFailure::kFirstNotOpened:
            return {kLinkImageNotOpened, true, {}};
        case ChainFailure::kNotOpened:
            return {
                kLinkPartMissing, false,
                "Cannot open the part file " + failure.path + ": " + failure.reason + "." +
                    kNothingSent +
                    " Put all part files of the image in one folder, or in one archive, and try "
                    "again."};
        case ChainFailure::kNoName:
            return Refused(kLinkPartMissing,
                           "The image goes on after the part file " + failure.path +
                               ", but no name for a further part file follows from its name.");
        case ChainFailure::kRefused:
            return Refused(kLinkPartRefused, "The part file " + failure.path +
                                                 " was not sent: " + failure.reason + ".");
        case ChainFailure::kTooManyBlocks:
        case ChainFailure::kDisagreement:
            return Refused(kLinkPartRefused, "The image was not sent: " + failure.reason + ".");
        case ChainFailure::kLaterPart:
            return Refused(kLinkPartRefused,
                           LaterPartText(failure.path, failure.place, "send") + ".");
    }
    return {};
}

// The copier header made for a bare image of size bytes, which is sent from its first byte on;
// and the chip the image needs.
PlanOutcome PlanBareImage(const ChainPart& part, HeaderMap map, UploadPlan& plan) {
    const off_t size = part.Size();
    const std::string refused = "The image " + part.path + " was not sent: ";
    if (size == 0) {
        return Refused(kLinkPartRefused, refused + "it is empty.");
    }
    if (BlocksFor(size) > kLargestBlockCount) {
        return Refused(kLinkPartRefused, refused + "its " + std::to_string(size) +
                                             " bytes are more than the 65535 blocks of 8 KB " +
                                             "that a copier header can count.");
    }
    ImageVerifier verifier;
    std::string error;
    if (!ChooseMadeHeader(verifier, part.file.Get(), size, map, plan.choice, error)) {
        return Refused(kLinkImageNotOpened,
                       "The image " + part.path + " could not be read: " + error + ".");
    }
    // Data that is no game would go up as one; a user who knows better names the map.
    if (!plan.choice.looksLikeAnImage && map == HeaderMap::kByTheData) {
        return Refused(kLinkPartRefused,
                       NotAnImage(part.path) +
                           " Name its map (dravlet-cli transfer --map) to send it anyway.");
    }
    plan.choice.made.blocks = static_cast<uint32_t>(BlocksFor(size));
    plan.chip = plan.choice.chip;
    return {};
}

// The chip an image with a copier header of its own needs, read where its data's internal header
// scores best; none when it cannot be read, or no place looks like a header.
const char* ChipOfHeadered(const ChainPart& part) {
    ImageVerifier verifier;
    Verdict verdict;
    std::string error;
    if (!verifier.VerifyOpen(part.file.Get(), part.Size(), verdict, error) ||
        !verdict.LooksLikeAnImage()) {
        return nullptr;
    }
    return ChipName(verdict.header[kCartridgeTypeField], verdict.extended[kChipSubtypeField]);
}

// The console's line on the copier header made for a bare image.
std::string MadeHeaderNotice(const HeaderChoice& choice, const ImageToSend& image) {
    return "No copier header in this image: one was made for the upload (" +
           DescribeChoice(choice, image.hirom) + ").";
}

// Whether the planned image may not run on the copier: it needs a chip the copier lacks, or its
// data has an ExHiROM layout (what the made header's line then says).
bool ExHiRomByTheData(const UploadPlan& plan) {
    return plan.chain.parts.front().headerless && plan.choice.asked == HeaderMap::kByTheData &&
           plan.choice.map == CartridgeMap::kExHiRom;
}

bool NeedsCaution(const UploadPlan& plan) {
    return plan.chip != nullptr || ExHiRomByTheData(plan);
}

// The console's lines of the caution, as the upload prints them.
std::string Caution(const UploadPlan& plan, const ImageToSend& image) {
    std::string caution = plan.chip != nullptr ? ChipWarning(plan.chip) : "";
    if (ExHiRomByTheData(plan)) {
        caution += (caution.empty() ? "" : "\n\n") + MadeHeaderNotice(plan.choice, image);
    }
    return caution;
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

PlanOutcome CopierLink::PlanUpload(const char* path, HeaderMap map, UploadPlan& plan,
                                   PartOpener opener) {
    plan = UploadPlan();
    if (const ChainFailure failure = CheckChain(path, plan.chain, opener);
        failure.kind != ChainFailure::kNone) {
        return RefusedChain(failure);
    }
    const ChainPart& first = plan.chain.parts.front();
    if (first.headerless) {
        return PlanBareImage(first, map, plan);
    }
    plan.chip = ChipOfHeadered(first);
    return {};
}

int CopierLink::SfcLoad(UploadPlan& plan, const ImageToSend& image) {
    uploadstarted = true;
    WB(kStartAddress, 0);
    bank = 0;
    for (ChainPart& part : plan.chain.parts) {
        if (PortClosed() || interrupted()) {
            return 1;
        }
        imagefd = std::move(part.file);
        // The length at the open says what every read must give: a read that gives less means
        // the file was cut short under the upload (or could not be read), and zeros sent in place
        // of its bytes would go to the copier as if they were the image.
        const off_t length = part.Size();
        const off_t dataStart = part.headerless ? 0 : static_cast<off_t>(kCopierHeaderSize);
        if (part.headerless) {
            MakeCopierHeader(plan.choice.made, header.data());
            fObserver.Notice(MadeHeaderNotice(plan.choice, image));
        } else {
            header = part.header;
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
    linkresult = kLinkDone;
    uploadstarted = false;
    UploadPlan plan;
    const PlanOutcome planned = PlanUpload(path, map, plan, fOpener);
    if (planned.result != kLinkDone && !planned.imageNotOpened) {
        // The panel shows what was chosen; the copier is not touched.
        fObserver.IdentifyForTransfer(path);
        linkfault(planned.result, planned.text);
        return;
    }
    // An image the copier may not run is put to the user before anything is opened or sent, so
    // its identification comes first; any other is identified with the port open.
    const bool cautioned = !planned.imageNotOpened && NeedsCaution(plan);
    ImageToSend image;
    if (cautioned) {
        image = fObserver.IdentifyForTransfer(path);
        if (!image.identified) {
            linkresult = kLinkImageNotOpened;
            return;
        }
        if (!fObserver.GoAhead(Caution(plan, image))) {
            linkresult = kLinkCancelled;
            return;
        }
    }
    const bool opened = openport();
    if (!cautioned) {
        image = fObserver.IdentifyForTransfer(path);
    }
    if (!image.identified || planned.imageNotOpened) {
        linkresult = kLinkImageNotOpened;
    }
    if (!opened) {
        return;
    }
    if (linkresult == kLinkImageNotOpened) {
        closeport();
        return;
    }
    if (plan.chip != nullptr) {
        fObserver.Warning(ChipWarning(plan.chip));
    }
    // An upload that stopped short gets no closing commands: they would start part of an image.
    if (SfcLoad(plan, image) != 0) {
        closeport();
        return;
    }
    SUB(kStatusCode, static_cast<char>(bank), static_cast<char>(bank >> 8), 0);
    SUB(kModeCode, static_cast<char>(header[kModeField]), 0, 0);
    strobe();
    closeport();
}
