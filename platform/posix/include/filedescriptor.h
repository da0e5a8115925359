// A descriptor of the system with one owner, closed exactly once when the owner lets it go: the
// port driver's devices and the program's image and part files, so that no path out of a function
// can leave one open.
#pragma once

#include <unistd.h>

#include <utility>

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : fDescriptor(descriptor) {}
    ~FileDescriptor() { Reset(); }

    FileDescriptor(FileDescriptor&& other) noexcept : fDescriptor(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fDescriptor; }
    bool IsOpen() const { return fDescriptor >= 0; }

    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(fDescriptor, -1); }

    // Closes the descriptor held (if any) and takes descriptor instead.
    void Reset(int descriptor = -1) {
        if (fDescriptor >= 0) {
            ::close(fDescriptor);
        }
        fDescriptor = descriptor;
    }

    // Closes the descriptor and says how: 0, or -1 with errno set. Where the close is the last
    // chance to learn that written data did not reach the file, its result must be looked at.
    int Close() {
        const int descriptor = Release();
        return descriptor >= 0 ? ::close(descriptor) : 0;
    }

private:
    int fDescriptor = -1;
};
