// A file that a copier-file tool makes: written beside the place it is for, under a name of its
// own, and put in place whole only once every byte is on the disk. Until then nothing of it
// shows under its name, and a tool that stops half-way leaves nothing behind.
#pragma once

#include <cstddef>
#include <string>

class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes what was written unless it was put in place

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& Path() const { return fPath; }

    // Each returns false, with reason in the system's words, when the file cannot be made.
    // Creates the file under a temporary name in the folder of Path().
    bool Open(std::string& reason);
    bool Write(const unsigned char* data, std::size_t size, std::string& reason);
    // Flushes the written bytes to the disk and closes the file; Commit then renames it to
    // Path(), replacing what is there.
    bool Finish(std::string& reason);
    bool Commit(std::string& reason);

private:
    std::string fPath;
    std::string fTemporary;
    int fFd = -1;
    bool fCommitted = false;
};
