// Patches applied to an image file as users have them: the copier header kept out of the patch's
// way and put back. BPS and UPS name the CRC32 of what they were made for, which tells the form;
// IPS names nothing, so the form is the user's (the data without the header by default), and a
// result that looks like no image where the other form's would is refused rather than written.
#include <algorithm>

#include "copierheader.h"
#include "memoryverdict.h"
#include "patchcodec.h"
#include "patches.h"

namespace {

using patchcodec::Crc32;
using patchcodec::HexCrc;

// The image as the patches go through it: its copier header, if any, and its data.
struct Split {
    Bytes header;
    Bytes data;

    static Split Of(Bytes file) {
        Split split;
        if (HasCopierHeader(static_cast<off_t>(file.size()))) {
            split.header.assign(file.begin(), file.begin() + kCopierHeaderSize);
            file.erase(file.begin(), file.begin() + kCopierHeaderSize);
        }
        split.data = std::move(file);
        return split;
    }
    // The file again; the data itself when there is no header to put in front, moved.
    Bytes Take() && {
        if (header.empty()) {
            return std::move(data);
        }
        return Whole();
    }
    Bytes Whole() const {
        Bytes whole = header;
        whole.insert(whole.end(), data.begin(), data.end());
        return whole;
    }
};

bool LooksLikeAnImage(const Bytes& file) {
    Verdict verdict;
    std::string why;
    return VerifyInMemory(file, verdict, why) && verdict.LooksLikeAnImage();
}

// A copier header for bare data, by what its scored verdict shows: for an IPS patch made for a
// headered copy.
Bytes MadeHeaderFor(const Bytes& data) {
    Bytes header(kCopierHeaderSize, 0);
    Verdict verdict;
    std::string why;
    MadeHeader made;
    made.blocks = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(BlocksFor(static_cast<off_t>(data.size())), kLargestBlockCount));
    Bytes whole = header;
    whole.insert(whole.end(), data.begin(), data.end());
    if (VerifyInMemory(whole, verdict, why)) {
        made.hirom = verdict.map != CartridgeMap::kLoRom;
        made.ramsize = RamKbit(verdict.header[kRamExponentField]);
    }
    MakeCopierHeader(made, header.data());
    return header;
}

// An IPS patch applied to one form of split; the result's data (the header, when the patch was
// applied over one, split off again).
bool ApplyIps(ByteView patch, const Split& split, IpsForm form, Split& result,
              PatchRefusal& refusal) {
    Bytes made;
    switch (form) {
        case IpsForm::kRemove:
            if (!ApplyPatch(patch, split.data, made, refusal)) {
                return false;
            }
            result = {split.header, std::move(made)};
            return true;
        case IpsForm::kKeep:
            if (!ApplyPatch(patch, split.Whole(), made, refusal)) {
                return false;
            }
            result = Split::Of(std::move(made));
            return true;
        case IpsForm::kAdd: {
            if (!split.header.empty()) {
                return ApplyIps(patch, split, IpsForm::kKeep, result, refusal);
            }
            Bytes headered = MadeHeaderFor(split.data);
            headered.insert(headered.end(), split.data.begin(), split.data.end());
            if (!ApplyPatch(patch, headered, made, refusal)) {
                return false;
            }
            made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min(made.size(), kCopierHeaderSize)));
            result = {{}, std::move(made)};
            return true;
        }
    }
    return false;
}

std::string FormText(IpsForm form, bool headered) {
    switch (form) {
        case IpsForm::kRemove:
            return headered ? "the data without its copier header" : "the image";
        case IpsForm::kKeep:
            return headered ? "the whole file, copier header and all" : "the image";
        case IpsForm::kAdd:
            return headered ? "the whole file, copier header and all"
                            : "the image with a copier header made for it in front (taken away "
                              "again)";
    }
    return "the image";
}

bool PatchIps(const NamedPatch& patch, const std::string& imageName, std::optional<IpsForm> asked,
              Split& split, std::string& applied, PatchRefusal& refusal) {
    const bool headered = !split.header.empty();
    const IpsForm form = asked.value_or(IpsForm::kRemove);
    Split result;
    if (!ApplyIps(patch.bytes, split, form, result, refusal)) {
        return false;
    }
    if (!asked && !LooksLikeAnImage(result.Whole())) {
        const IpsForm other = headered ? IpsForm::kKeep : IpsForm::kAdd;
        Split otherResult;
        PatchRefusal ignored;
        if (ApplyIps(patch.bytes, split, other, otherResult, ignored) &&
            LooksLikeAnImage(otherResult.Whole())) {
            refusal = {PatchRefusal::Kind::kWrongForm,
                       "leaves " + imageName + " looking like no Super NES image when applied to " +
                           FormText(form, headered) + ", but like one when applied to " +
                           FormText(other, headered) + ": give --header " +
                           (headered ? "keep" : "add")};
            return false;
        }
    }
    applied = patch.name + " (IPS) applied to " + FormText(form, headered) + ".";
    split = std::move(result);
    return true;
}

bool PatchChecked(const NamedPatch& patch, const PatchFacts& facts, const std::string& imageName,
                  Split& split, std::string& applied, PatchRefusal& refusal) {
    const bool headered = !split.header.empty();
    const std::uint32_t dataCrc = Crc32(split.data);
    const std::string format = PatchFormatName(facts.format);
    Bytes made;
    if (facts.sourceCrc == dataCrc) {
        if (!ApplyPatch(patch.bytes, split.data, made, refusal)) {
            return false;
        }
        split.data = std::move(made);
        applied = patch.name + " (" + format + ") applied to " +
                  (headered ? "the data without its copier header." : "the image.");
        return true;
    }
    const Bytes whole = split.Whole();
    const std::uint32_t wholeCrc = headered ? Crc32(whole) : dataCrc;
    if (headered && facts.sourceCrc == wholeCrc) {
        if (!ApplyPatch(patch.bytes, whole, made, refusal)) {
            return false;
        }
        split = Split::Of(std::move(made));
        applied =
            patch.name + " (" + format + ") applied to the whole file, copier header and all.";
        return true;
    }
    refusal = {PatchRefusal::Kind::kWrongSource,
               "is for an image with CRC32 " + HexCrc(facts.sourceCrc) + "; " + imageName +
                   " has " + HexCrc(wholeCrc) +
                   (headered ? " (without its copier header: " + HexCrc(dataCrc) + ")" : "")};
    return false;
}

}  // namespace

bool PatchImage(ByteView image, const std::string& imageName,
                const std::vector<NamedPatch>& patches, std::optional<IpsForm> ipsForm,
                PatchedImage& patched, PatchRefusal& refusal) {
    Split split = Split::Of(Bytes(image.begin(), image.end()));
    PatchedImage result;
    std::string name = imageName;
    for (const NamedPatch& patch : patches) {
        PatchFacts facts;
        std::string applied;
        bool done = ReadPatchFacts(patch.bytes, facts, refusal);
        if (done) {
            done = facts.format == PatchFormat::kIps
                       ? PatchIps(patch, name, ipsForm, split, applied, refusal)
                       : PatchChecked(patch, facts, name, split, applied, refusal);
        }
        if (!done) {
            // The patch that was refused, named in front as for a patch applied alone.
            refusal.text = patch.name + " " + refusal.text;
            return false;
        }
        result.applied.push_back(applied);
        name = imageName + " patched by " + patch.name;
    }
    result.bytes = std::move(split).Take();
    patched = std::move(result);
    return true;
}
