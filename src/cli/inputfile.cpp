/*
 * Keeps an open descriptor with the path and status that belong to it; Open and Adopt both end by
 * looking for an archive in the path, which IsFile later relies on.
 */
#include "inputfile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "fullio.h"
#include "memberpath.h"
#include "namedimage.h"

bool InputFile::Open(const std::string& name, std::string& reason) {
    fPath = name;
    fFile = OpenNamedImage(name, reason);
    if (!fFile.IsOpen()) {
        return false;
    }
    // Asked of the descriptor, not the path, so the size is that of the file opened even if the
    // path now names another.
    if (fstat(fFile.Get(), &fStatus) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    NoteArchive();
    return true;
}

void InputFile::Adopt(ChainPart&& part) {
    fPath = std::move(part.path);
    fFile = std::move(part.file);
    fStatus = part.status;
    NoteArchive();
}

// An archive is never changed: an output at its path would replace it.
void InputFile::NoteArchive() {
    MemberPathParts parts;
    // If the archive's status cannot be had, fInArchive stays false and IsFile never compares with
    // the unfilled fArchiveStatus.
    fInArchive = SplitMemberPath(fPath, parts) && stat(parts.archive.c_str(), &fArchiveStatus) == 0;
}

bool InputFile::ReadAt(off_t offset, unsigned char* buffer, std::size_t size,
                       std::string& reason) const {
    const io::IoResult read = io::PreadFull(fFile.Get(), buffer, size, offset);
    if (read.error != 0) {
        reason = std::strerror(read.error);
        return false;
    }
    if (read.done < size) {
        reason = "it became shorter while it was read";
        return false;
    }
    return true;
}

bool InputFile::IsFile(const struct stat& status) const {
    // Device and inode together identify a file, so a hard link or another spelling of the path
    // matches too.
    const auto same = [&status](const struct stat& file) {
        return status.st_dev == file.st_dev && status.st_ino == file.st_ino;
    };
    return same(fStatus) || (fInArchive && same(fArchiveStatus));
}
