/*
 * Holds a member's bytes in an anonymous memory file while they are unpacked. Create comes first,
 * then any number of Write calls, then Seal, which hands the finished file over.
 */
#include "membercopy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MemberCopy::Create(std::string& reason) {
    // Sealing must be allowed at creation, or F_ADD_SEALS in Seal would fail.
    fFile.Reset(memfd_create("dravlet-archive-member", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fFile.IsOpen()) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool MemberCopy::Write(std::uint64_t offset, const void* bytes, std::size_t count,
                       std::string& reason) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    // pwrite may take less than asked, so the rest is retried from where it stopped. Zero bytes
    // written is a failure, or the loop would not end.
    while (count > 0) {
        const ssize_t written = pwrite(fFile.Get(), from, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            reason = written < 0 ? std::strerror(errno) : "no room for it";
            return false;
        }
        from += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

FileDescriptor MemberCopy::Seal(std::uint64_t length, std::string& reason) {
    constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    // The length is set before the seals, which forbid any later change of size.
    if (ftruncate(fFile.Get(), static_cast<off_t>(length)) != 0 ||
        fcntl(fFile.Get(), F_ADD_SEALS, kSeals) != 0 || lseek(fFile.Get(), 0, SEEK_SET) != 0) {
        reason = std::strerror(errno);
        return FileDescriptor();
    }
    return std::move(fFile);
}
