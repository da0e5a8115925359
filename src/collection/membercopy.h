// The copy of an archive member in an anonymous memory file: filled as the member is unpacked,
// then sealed, so that whoever reads it by its descriptor reads it as a regular file of the
// member's length that nothing can change.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "filedescriptor.h"

class MemberCopy {
public:
    // False, with the system's reason, when no memory file can be made.
    bool Create(std::string& reason);

    // count bytes at offset of the member; false, with the system's reason, when they cannot be
    // held.
    bool Write(std::uint64_t offset, const void* bytes, std::size_t count, std::string& reason);

    // The copy, length bytes long (a member that ends in a hole is its whole length), sealed and
    // at its first byte; none, with the system's reason, when that fails.
    FileDescriptor Seal(std::uint64_t length, std::string& reason);

private:
    FileDescriptor fFile;
};
