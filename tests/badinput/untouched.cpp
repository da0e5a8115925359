/*
 * Takes a folder's entries and the process's open descriptors as values that compare with ==, so a
 * test can snapshot them before an action and again after it. FolderState describes entries
 * through lstat and adds a content hash for regular files and links. ExpectLeftAsItWas is given
 * the earlier snapshot and takes the later one itself, so it must run once the action is over.
 * Both lists are sorted, because a directory is read in no fixed order.
 */
#include "untouched.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <stdexcept>

#include "file_bytes.h"

namespace badinput {
namespace {

// FNV-1a, 64 bits.
class Hash {
public:
    // Each call goes on from the current value, so several calls hash as one joined stream and the
    // borders between them leave no trace. The multiplication wraps modulo 2^64, which is defined
    // for unsigned types.
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            fValue = (fValue ^ bytes[i]) * 0x100000001B3ULL;
        }
    }
    std::uint64_t Value() const { return fValue; }

private:
    std::uint64_t fValue = 0xCBF29CE484222325ULL;
};

// Walks the file extent by extent instead of reading its holes. With data only in the first 4096
// bytes of a 1 MiB file, it hashes offset 0 and those bytes, then the next SEEK_DATA fails and the
// loop ends. An empty file gives the hash's start value. The length is not hashed, so a longer
// hole at the end shows only in EntryState::size.
std::uint64_t ContentHash(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot read " + path);
    }
    Hash hash;
    char buffer[65536];
    for (off_t data = lseek(fd, 0, SEEK_DATA); data >= 0 && data < size;) {
        const off_t hole = lseek(fd, data, SEEK_HOLE);
        const off_t end = hole < 0 ? size : hole;
        // Without the offset, the same bytes moved to another place between holes would hash
        // alike.
        hash.Add(&data, sizeof data);
        for (off_t at = data; at < end;) {
            // The count stops at the extent's end, and a short read just moves the offset on. A
            // read of 0 bytes before that end means the file shrank, and it is treated as an
            // error; otherwise the loop would never finish.
            const ssize_t got = pread(fd, buffer, std::min<off_t>(sizeof buffer, end - at), at);
            if (got <= 0) {
                close(fd);
                throw std::runtime_error("cannot read " + path);
            }
            hash.Add(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        data = lseek(fd, end, SEEK_DATA);  // -1 (ENXIO) past the last data
    }
    close(fd);
    return hash.Value();
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// The change time is compared too, since a program can set the modification time back but not this
// one. The access time is left out, as reading an input may move it.
bool EntryState::operator==(const EntryState& other) const {
    return name == other.name && mode == other.mode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed) &&
           contentHash == other.contentHash;
}

// GoogleTest calls this for its failure messages. std::oct and std::hex stay set on a stream,
// hence the std::dec after each.
void PrintTo(const EntryState& entry, std::ostream* out) {
    *out << entry.name << " (mode " << std::oct << entry.mode << std::dec << ", " << entry.size
         << " bytes, modified " << entry.modified.tv_sec << "." << entry.modified.tv_nsec
         << ", changed " << entry.changed.tv_sec << "." << entry.changed.tv_nsec << ", content "
         << std::hex << entry.contentHash << std::dec << ")";
}

std::vector<EntryState> FolderState(const std::string& folder) {
    std::vector<EntryState> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        struct stat status;
        // lstat describes a link itself, so a link that points nowhere is still an entry and not
        // an error.
        if (lstat(path.c_str(), &status) != 0) {
            throw std::runtime_error("cannot stat " + path);
        }
        EntryState state;
        state.name = entry.path().filename().string();
        state.mode = status.st_mode;
        state.size = status.st_size;
        state.modified = status.st_mtim;
        state.changed = status.st_ctim;
        // Other kinds keep hash 0 and are not opened: opening a FIFO for reading would wait for a
        // writer.
        if (S_ISREG(status.st_mode)) {
            state.contentHash = ContentHash(path, status.st_size);
        } else if (S_ISLNK(status.st_mode)) {
            Hash hash;
            const std::string target = std::filesystem::read_symlink(entry.path()).string();
            hash.Add(target.data(), target.size());
            state.contentHash = hash.Value();
        }
        entries.push_back(state);
    }
    std::sort(entries.begin(), entries.end(),
              [](const EntryState& a, const EntryState& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::string> OpenDescriptors() {
    std::vector<std::string> descriptors;
    // Listing the folder opens one descriptor of its own, which the listing then shows.
    const std::string listing = "/proc/self/fd";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(listing)) {
        names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        char target[PATH_MAX];
        // readlink writes no terminating null, so the string is built from the returned length.
        const ssize_t length = readlink((listing + "/" + name).c_str(), target, sizeof target - 1);
        if (length < 0) {
            continue;  // the listing's own descriptor, closed by now
        }
        descriptors.push_back(name + " -> " +
                              std::string(target, static_cast<std::size_t>(length)));
    }
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

void ExpectLeftAsItWas(const Case& badCase, const Scene& scene, const std::string& folder,
                       const std::string& copierFolder, const std::vector<EntryState>& before) {
    const std::filesystem::path record = PortPath(badCase.port, copierFolder);
    const std::filesystem::path wire = record / "wire.bin";
    const bool recorded = std::filesystem::exists(wire);
    // The order of the branches matters: an information case or an unopened port is settled first,
    // whatever the kind of port. A port that is not simulated passes all three without a check.
    if (badCase.action == Action::kInformation || !badCase.portOpened) {
        EXPECT_FALSE(recorded) << "the port was opened";
    } else if (badCase.port == Port::kSimInAFolderThatGoes) {
        EXPECT_FALSE(std::filesystem::exists(record)) << "the copier's folder came back";
    } else if (IsSimulated(badCase.port)) {
        EXPECT_TRUE(recorded) << "the port was not closed";
        // Written in place of whatever stood under their names, never through it.
        for (const char* name : {"wire.bin", "memory.bin", "header.bin"}) {
            EXPECT_TRUE(
                std::filesystem::is_regular_file(std::filesystem::symlink_status(record / name)))
                << name << " is not a file of its own";
        }
    }
    if (badCase.port == Port::kSimStopsMidBlock) {
        EXPECT_EQ(std::filesystem::file_size(wire), kBytesBeforeTheCopierStops);
    }

    // Paths are compared as text, so folder must be spelled as in scene.removed. A removed path
    // outside the folder matches no entry.
    auto changedByTheCase = [&](const EntryState& entry) {
        return !scene.removed.empty() && folder + "/" + entry.name == scene.removed;
    };
    std::vector<EntryState> expected = before, after = FolderState(folder);
    // A removed entry is taken out of the expected list alone, so the comparison fails if it is
    // still there. A file cut short does remain, with a new size and times; it is dropped from
    // both lists and its length is checked by itself.
    std::erase_if(expected, changedByTheCase);
    if (badCase.removal == Removal::kCutShortAtFirstBlock) {
        EXPECT_EQ(std::filesystem::file_size(scene.removed), kCutShortLength);
        std::erase_if(after, changedByTheCase);
        // The upload stopped short: no closing sub-command 5 (the count) or 1 (the mode) went out
        // to start what the copier holds.
        const std::string sent = testsupport::ReadText(wire.string());
        for (const char code : {'\x05', '\x01'}) {
            EXPECT_EQ(sent.find(std::string("\xD5\xAA\x96\x06") + code), std::string::npos)
                << "the closing sub-command " << int{code} << " went out";
        }
    }
    EXPECT_EQ(after, expected) << "an input changed, vanished or appeared";
}

}  // namespace badinput
