// Images made in memory (an image with its patches applied) and held under the name of the image
// they were made from, for the program's readers to open by that name in place of the file: what
// is identified, hashed and sent is then the made image, and nothing of it is written anywhere.
#pragma once

#include <string>
#include <vector>

#include "filedescriptor.h"

// Holds bytes under name, in place of anything held under it before.
void HoldImage(const std::string& name, std::vector<unsigned char> bytes);
// Forgets every image held: names stand for their files again.
void ReleaseHeldImages();
bool IsHeldImage(const std::string& name);

// The image held under name, in a sealed memory file of its own at its first byte (as an
// archive's member is read), else OpenNamedImage's. Of the form of a PartOpener (partchain.h).
FileDescriptor OpenHeldOrNamedImage(const std::string& name, std::string& reason);
