/*
 * Passes the view's pointer and length to VerifyImageBytes, returning its result unchanged.
 */
#include "memoryverdict.h"

bool VerifyInMemory(ByteView image, Verdict& verdict, std::string& why) {
    return VerifyImageBytes(image.data(), image.size(), verdict, why);
}
