// The verification's verdict on an image held in memory, scanned by the same code as info --verify
// scans a file, so that what a patch or a fix leaves is judged as a user's check will judge it.
#pragma once

#include <string>

#include "imageverification.h"
#include "patches.h"

// image is a whole file: a copier header in front where its length says so. false with why when
// it is larger than any image a copier header can count.
bool VerifyInMemory(ByteView image, Verdict& verdict, std::string& why);
