/*
 * Turns the names of an image and its patches into one patched image in memory. Each name is first
 * resolved to a file or an archive's member, then read whole, and only when everything is read
 * does PatchImage apply the patches. The first failure ends the work with its exit status, and
 * result is complete only when that is kExitDone.
 */
#include "patchedimage.h"

#include <utility>

#include "chosenpath.h"
#include "commands.h"
#include "namedpatch.h"
#include "refusal.h"

namespace {

// The patch a name stands for, read whole; kExitDone or the status after saying why.
int ReadPatch(const std::string& name, NamedPatch& patch) {
    const ImageChoice choice = ChoosePatch(name);
    if (choice.kind != ImageChoice::Kind::kImage) {
        // A file that cannot be read and a name that yields no single patch are told apart by
        // status alone; the words come from the choice.
        return Refuse(
            choice.kind == ImageChoice::Kind::kUnreadable ? kExitImageNotOpened : kExitPatchRefused,
            choice.refusal + ".");
    }
    patch.name = choice.image;
    std::string reason;
    if (!ReadNamedFile(choice.image, patch.bytes, reason)) {
        return Refuse(kExitImageNotOpened,
                      "cannot read the patch " + choice.image + ": " + reason + ".");
    }
    return kExitDone;
}

}  // namespace

int PatchNamedImage(const std::string& image, const std::vector<std::string>& patches,
                    std::optional<IpsForm> ipsForm, int refusedStatus, const char* nothingDone,
                    PatchedNamed& result) {
    int chosen = kExitDone;
    result.image = ChosenImage(image, refusedStatus, chosen);
    if (result.image.empty()) {
        return chosen;
    }
    Bytes bytes;
    std::string reason;
    if (!ReadNamedFile(result.image, bytes, reason)) {
        return Refuse(kExitImageNotOpened, "cannot read " + result.image + ": " + reason + ".");
    }
    std::vector<NamedPatch> named(patches.size());
    // Fills the slots in the order of the command line, which is the order of applying. An
    // unreadable last patch stops the run before the first is applied.
    for (std::size_t i = 0; i < patches.size(); ++i) {
        if (const int status = ReadPatch(patches[i], named[i])) {
            return status;
        }
    }
    PatchRefusal refusal;
    if (!PatchImage(bytes, result.image, named, ipsForm, result.patched, refusal)) {
        return Refuse(kExitPatchRefused, refusal.text + " " + nothingDone);
    }
    return kExitDone;
}
