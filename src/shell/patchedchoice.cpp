// An image chosen with its patches (in the file panel, dropped together, or named together on the
// command line): the patches are told from the image by their first bytes, applied in the order
// given, and the patched image held in memory under the image's name, which Information shows
// and Transfer sends. Nothing is written.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "heldimages.h"
#include "memberpath.h"
#include "namedpatch.h"
#include "patches.h"
#include "swcview.h"

namespace {

constexpr const char* kPatchAlone =
    "choose the image with its patch: select the image and its patches together (or drop them "
    "together) to have the patched image shown or sent.";

// Whether name stands for a patch: a file, a member or an archive's patch whose first bytes are
// a patch's magic.
bool IsPatch(const std::string& name) {
    const ImageChoice choice = ChoosePatch(name);
    if (choice.kind != ImageChoice::Kind::kImage) {
        return false;
    }
    std::string reason;
    const FileDescriptor file = OpenNamedImage(choice.image, reason);
    return file.IsOpen() && PatchFormatOfFile(file.Get()).has_value();
}

}  // namespace

bool SwcView::TakeChoice(BMessage* message) {
    imagepatches.clear();
    std::vector<std::pair<entry_ref, std::string>> images;
    entry_ref ref;
    int32 i = 0;
    for (; message->FindRef("refs", i, &ref) == B_OK; ++i) {
        const char* member = nullptr;
        imageref = ref;
        imagemember = message->FindString(kMemberField, i, &member) == B_OK ? member : "";
        const std::string path = ResolveChosenEntry();
        const std::string name = imagemember.empty() ? path : MemberPath(path, imagemember);
        if (IsPatch(name)) {
            imagepatches.push_back(name);
        } else {
            images.emplace_back(ref, imagemember);
        }
    }
    if (i == 0) {
        return false;  // nothing chosen, nothing to say
    }
    if (images.empty()) {
        imagepatches.clear();
        StopAlert(kPatchAlone);
        return false;
    }
    if (images.size() > 1 && !imagepatches.empty()) {
        imagepatches.clear();
        StopAlert("choose one image with its patches: " + std::to_string(images.size()) +
                  " images were chosen.");
        return false;
    }
    imageref = images.front().first;
    imagemember = images.front().second;
    return true;
}

bool SwcView::ApplyChosenPatches(const std::string& image, const char* nothingDone) {
    ReleaseHeldImages();
    if (imagepatches.empty()) {
        return true;
    }
    std::string reason;
    Bytes bytes;
    if (!ReadNamedFile(image, bytes, reason)) {
        StopAlert("cannot read " + image + ": " + reason + ".\n" + nothingDone);
        return false;
    }
    std::vector<NamedPatch> patches(imagepatches.size());
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const ImageChoice choice = ChoosePatch(imagepatches[i]);
        patches[i].name = choice.image;
        reason = choice.refusal;
        if (choice.kind != ImageChoice::Kind::kImage ||
            !ReadNamedFile(choice.image, patches[i].bytes, reason)) {
            StopAlert("cannot read the patch " + imagepatches[i] + ": " + reason + ".\n" +
                      nothingDone);
            return false;
        }
    }
    PatchedImage patched;
    PatchRefusal refusal;
    if (!PatchImage(bytes, image, patches, std::nullopt, patched, refusal)) {
        StopAlert(refusal.text + "\n" + nothingDone);
        return false;
    }
    PrintOnConsole("\n" + PatchedInMemoryText(imagepatches, patched));
    HoldImage(image, std::move(patched.bytes));
    return true;
}
