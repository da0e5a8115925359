// Patches by the names users give them: the path of a file, "ARCHIVE:MEMBER", or an archive
// named alone (patches come zipped) for the patch it holds. What a patch holds is the patch
// room's business: here the file is only found and read whole.
#pragma once

#include <string>
#include <vector>

#include "namedimage.h"

// What a name given for one patch stands for, as ChooseImage tells an image's: name itself
// (kImage), or for an archive named alone its one member named as a patch (.ips, .bps, .ups), or
// else its one member; kSeveral or kNone, with refusal, when there is no one such member.
ImageChoice ChoosePatch(const std::string& name);

// The whole file that name stands for (OpenNamedImage: a file, or "ARCHIVE:MEMBER"), up to
// kLargestMember bytes; false with reason, for the user, when it cannot be read.
bool ReadNamedFile(const std::string& name, std::vector<unsigned char>& bytes, std::string& reason);
