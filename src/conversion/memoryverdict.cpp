#include "memoryverdict.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "filedescriptor.h"
#include "fullio.h"

bool VerifyInMemory(ByteView image, Verdict& verdict, std::string& why) {
    const FileDescriptor file(memfd_create("dravlet-patched-image", MFD_CLOEXEC));
    if (!file.IsOpen()) {
        why = std::strerror(errno);
        return false;
    }
    const io::IoResult written = io::WriteFull(file.Get(), image.data(), image.size());
    if (written.error != 0) {
        why = std::strerror(written.error);
        return false;
    }
    ImageVerifier verifier;
    return verifier.VerifyOpen(file.Get(), static_cast<off_t>(image.size()), verdict, why);
}
