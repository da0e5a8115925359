// A file that a copier-file tool reads: a regular file or a member of an archive (read into
// memory), open for reading, read at given offsets only, as the identification reads the same
// open file too.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "filedescriptor.h"
#include "partchain.h"

class InputFile {
public:
    InputFile() = default;

    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Each returns false, with reason for the user, when the file cannot be opened or read.
    // Only regular files are taken: a FIFO or a device has no length to make a copier file of.
    // name is a path, or "ARCHIVE:MEMBER".
    bool Open(const std::string& name, std::string& reason);
    // Takes over a part file its chain has opened.
    void Adopt(ChainPart&& part);
    // Fills buffer with the size bytes at offset. A file that ends before them has changed since
    // it was opened, as its size was known then.
    bool ReadAt(off_t offset, unsigned char* buffer, std::size_t size, std::string& reason) const;

    // Whether status, of some path, is of this very file, or of the archive it is a member of.
    bool IsFile(const struct stat& status) const;

    const std::string& Path() const { return fPath; }
    int Fd() const { return fFile.Get(); }
    off_t Size() const { return fStatus.st_size; }

private:
    std::string fPath;
    FileDescriptor fFile;
    struct stat fStatus{};
    // Of the archive, for a member; else none.
    bool fInArchive = false;
    struct stat fArchiveStatus{};

    void NoteArchive();
};
