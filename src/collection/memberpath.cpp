/*
 * Tries each ':' from the left as the split point and asks the file system about the text before
 * it.
 */
#include "memberpath.h"

#include <sys/stat.h>

#include "filekinds.h"

bool SplitMemberPath(const std::string& path, MemberPathParts& parts) {
    // Most names hold no ':' at all: they need no look at the file system.
    if (path.find(':') == std::string::npos) {
        return false;
    }
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        return false;
    }
    for (std::size_t colon = path.find(':'); colon != std::string::npos;
         colon = path.find(':', colon + 1)) {
        // With "x:a.zip:b:c", "x" is passed over; if "x:a.zip" is a regular file, the member is
        // "b:c". A ':' at the very end names no member.
        const std::string archive = path.substr(0, colon);
        if (colon + 1 < path.size() && IsArchiveKind(KindOfName(archive)) &&
            stat(archive.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            parts = {archive, path.substr(colon + 1)};
            return true;
        }
    }
    return false;
}
