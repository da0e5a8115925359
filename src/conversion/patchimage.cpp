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

std::size_t CopierHeaderOf(std::size_t length) {
    return HasCopierHeader(static_cast<off_t>(length)) ? kCopierHeaderSize : 0;
}

// The image as the patches go through it: the whole file, which is the caller's image until a
// patch has made one (held in owned), and how much of its front is the copier header, kept out
// of the patches' way unless one is applied to the whole file.
struct Current {
    Bytes owned;
    ByteView file;
    std::size_t headerSize = 0;

    // made as a walk left it; file its part from skip on (after a made header taken away again).
    // The view stays valid as the struct is moved: a vector moved keeps its bytes where they are.
    static Current Made(Bytes made, std::size_t headerSize, std::size_t skip = 0) {
        Current current;
        current.owned = std::move(made);
        current.file = ByteView(current.owned).subspan(std::min(skip, current.owned.size()));
        current.headerSize = headerSize;
        return current;
    }
    ByteView Header() const { return file.first(headerSize); }
    ByteView Data() const { return file.subspan(headerSize); }
    bool Headered() const { return headerSize != 0; }
    // The file, moved out when it is all of what a patch made.
    Bytes Take() && {
        if (file.data() == owned.data() && file.size() == owned.size()) {
            return std::move(owned);
        }
        return {file.begin(), file.end()};
    }
};

// patch applied to source (whose CRC32 sourceCrc is, where the caller has computed it), the made
// data written once, after header put back in front of it.
bool ApplyBehind(ByteView patch, ByteView source, std::optional<std::uint32_t> sourceCrc,
                 ByteView header, Bytes& made, PatchRefusal& refusal) {
    PatchFacts facts;
    const patchcodec::Application applying{source, sourceCrc, &made, header.size()};
    if (!patchcodec::Walk(patch, facts, refusal, &applying)) {
        return false;
    }
    std::copy(header.begin(), header.end(), made.begin());
    return true;
}

bool LooksLikeAnImage(ByteView file) {
    Verdict verdict;
    std::string why;
    return VerifyInMemory(file, verdict, why) && verdict.LooksLikeAnImage();
}

// Bare data with a copier header made for it in front, by what its scored verdict shows: for an
// IPS patch made for a headered copy.
Bytes HeaderedCopy(ByteView data) {
    Bytes whole(kCopierHeaderSize, 0);
    whole.insert(whole.end(), data.begin(), data.end());
    Verdict verdict;
    std::string why;
    MadeHeader made;
    made.blocks = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(BlocksFor(static_cast<off_t>(data.size())), kLargestBlockCount));
    if (VerifyInMemory(whole, verdict, why)) {
        made.hirom = verdict.map != CartridgeMap::kLoRom;
        made.ramsize = RamKbit(verdict.header[kRamExponentField]);
    }
    MakeCopierHeader(made, whole.data());
    return whole;
}

// An IPS patch applied to one form of current; the result's data (the header, when the patch was
// applied over one, split off again).
bool ApplyIps(ByteView patch, const Current& current, IpsForm form, Current& result,
              PatchRefusal& refusal) {
    Bytes made;
    switch (form) {
        case IpsForm::kRemove:
            if (!ApplyBehind(patch, current.Data(), std::nullopt, current.Header(), made,
                             refusal)) {
                return false;
            }
            result = Current::Made(std::move(made), current.headerSize);
            return true;
        case IpsForm::kKeep:
            if (!ApplyBehind(patch, current.file, std::nullopt, {}, made, refusal)) {
                return false;
            }
            {
                const std::size_t headerSize = CopierHeaderOf(made.size());
                result = Current::Made(std::move(made), headerSize);
            }
            return true;
        case IpsForm::kAdd: {
            if (current.Headered()) {
                return ApplyIps(patch, current, IpsForm::kKeep, result, refusal);
            }
            if (!ApplyBehind(patch, HeaderedCopy(current.Data()), std::nullopt, {}, made,
                             refusal)) {
                return false;
            }
            result = Current::Made(std::move(made), 0, kCopierHeaderSize);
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
              Current& current, std::string& applied, PatchRefusal& refusal) {
    const bool headered = current.Headered();
    const IpsForm form = asked.value_or(IpsForm::kRemove);
    Current result;
    if (!ApplyIps(patch.bytes, current, form, result, refusal)) {
        return false;
    }
    if (!asked && !LooksLikeAnImage(result.file)) {
        const IpsForm other = headered ? IpsForm::kKeep : IpsForm::kAdd;
        Current otherResult;
        PatchRefusal ignored;
        if (ApplyIps(patch.bytes, current, other, otherResult, ignored) &&
            LooksLikeAnImage(otherResult.file)) {
            refusal = {PatchRefusal::Kind::kWrongForm,
                       "leaves " + imageName + " looking like no Super NES image when applied to " +
                           FormText(form, headered) + ", but like one when applied to " +
                           FormText(other, headered) + ": give --header " +
                           (headered ? "keep" : "add")};
            return false;
        }
    }
    applied = patch.name + " (IPS) applied to " + FormText(form, headered) + ".";
    current = std::move(result);
    return true;
}

bool PatchChecked(const NamedPatch& patch, const PatchFacts& facts, const std::string& imageName,
                  Current& current, std::string& applied, PatchRefusal& refusal) {
    const bool headered = current.Headered();
    const std::uint32_t dataCrc = Crc32(current.Data());
    const std::string format = PatchFormatName(facts.format);
    Bytes made;
    if (facts.sourceCrc == dataCrc) {
        if (!ApplyBehind(patch.bytes, current.Data(), dataCrc, current.Header(), made, refusal)) {
            return false;
        }
        current = Current::Made(std::move(made), current.headerSize);
        applied = patch.name + " (" + format + ") applied to " +
                  (headered ? "the data without its copier header." : "the image.");
        return true;
    }
    const std::uint32_t wholeCrc = headered ? Crc32(current.file) : dataCrc;
    if (headered && facts.sourceCrc == wholeCrc) {
        if (!ApplyBehind(patch.bytes, current.file, wholeCrc, {}, made, refusal)) {
            return false;
        }
        const std::size_t headerSize = CopierHeaderOf(made.size());
        current = Current::Made(std::move(made), headerSize);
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
    // The image itself is only read: each patch writes the file it makes once, in full.
    Current current;
    current.file = image;
    current.headerSize = CopierHeaderOf(image.size());
    PatchedImage result;
    std::string name = imageName;
    for (const NamedPatch& patch : patches) {
        PatchFacts facts;
        std::string applied;
        bool done = ReadPatchFacts(patch.bytes, facts, refusal);
        if (done) {
            done = facts.format == PatchFormat::kIps
                       ? PatchIps(patch, name, ipsForm, current, applied, refusal)
                       : PatchChecked(patch, facts, name, current, applied, refusal);
        }
        if (!done) {
            // The patch that was refused, named in front as for a patch applied alone.
            refusal.text = patch.name + " " + refusal.text;
            return false;
        }
        result.applied.push_back(applied);
        name = imageName + " patched by " + patch.name;
    }
    result.bytes = std::move(current).Take();
    patched = std::move(result);
    return true;
}

std::string PatchedInMemoryText(const std::vector<std::string>& patches,
                                const PatchedImage& patched) {
    std::string text = "Patched with ";
    for (std::size_t i = 0; i < patches.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == patches.size() ? " and " : ", ") + patches[i];
    }
    text += " in memory: nothing was written.\n";
    for (const std::string& line : patched.applied) {
        text += line + "\n";
    }
    return text;
}
