// A file that a copier-file tool makes: written beside the place it is for, under a name of its
// own, and put in place whole only once every byte is on the disk. Until then nothing of it
// shows under its name, and a tool that stops half-way leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class OutputFile {
public:
    // What putting the file in place does to a file already at its path: kKeep leaves that one as
    // it is and refuses, also when it appeared only while this one was written (another run of
    // the tool, say); kReplace puts this one in its place, with its permissions.
    enum class Existing { kKeep, kReplace };
    enum class Placed { kPlaced, kPathTaken, kFailed };

    OutputFile(std::string path, Existing existing);
    ~OutputFile();  // removes what was written unless it was put in place

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& Path() const { return fPath; }

    // Each returns false, with reason in the system's words, when the file cannot be made.
    // Creates the file under a temporary name in the folder of Path().
    bool Open(std::string& reason);
    bool Write(const unsigned char* data, std::size_t size, std::string& reason);
    // Flushes the written bytes to the disk and closes the file.
    bool Finish(std::string& reason);
    // Renames the file to Path(): kPathTaken where kKeep found a file there; kFailed, with reason,
    // where the rename failed otherwise.
    Placed Commit(std::string& reason);
    // Takes the file away from Path() again after Commit, where it is still this very file there;
    // false where it is not (or cannot be removed).
    bool Withdraw();

private:
    Placed PlaceByLink(std::string& reason);

    std::string fPath;
    Existing fExisting;
    std::string fTemporary;
    int fFd = -1;
    dev_t fDevice = 0;
    ino_t fInode = 0;
    bool fCommitted = false;
};
