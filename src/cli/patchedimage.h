// An image with its patches applied, in memory, for patch, transfer --patch and info --patch:
// the image and each patch taken by any of the names the program takes (a path,
// "ARCHIVE:MEMBER", an archive holding one image or one patch), every check made before anything
// is written or sent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "patches.h"

struct PatchedNamed {
    std::string image;  // the image the name stood for (an archive's member, say)
    PatchedImage patched;
};

// Reads the image and the patches and applies them in order (ipsForm as PatchImage takes it);
// kExitDone, or the exit status after standard error has said why: kExitPatchRefused when a
// patch does not fit or is damaged (naming the patch, what was expected and what was found),
// kExitImageNotOpened when a file cannot be read, refusedStatus for an archive of several images.
// nothingDone ends a patch's refusal: "Nothing was written.", say.
int PatchNamedImage(const std::string& image, const std::vector<std::string>& patches,
                    std::optional<IpsForm> ipsForm, int refusedStatus, const char* nothingDone,
                    PatchedNamed& result);
