// "ARCHIVE:MEMBER" taken apart. A path may hold a ':' of its own, so the name is split only where
// what stands before the ':' is an existing regular file named as an archive (.zip, .7z, .gz),
// at the first such place, and only when the whole name is no existing file.
#pragma once

#include <string>

struct MemberPathParts {
    std::string archive;
    std::string member;
};

// False when path names no member of an archive: it is then a path as it stands.
bool SplitMemberPath(const std::string& path, MemberPathParts& parts);
