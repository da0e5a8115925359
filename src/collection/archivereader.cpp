#include "archivereader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "filekinds.h"

namespace {

// libarchive's reads from the descriptor.
constexpr std::size_t kArchiveBlock = 1 << 16;

struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

std::string MegabytesText(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

// Writes count bytes at offset of the memory file, all of them.
bool WriteAt(int fd, const void* bytes, std::size_t count, off_t offset) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t written = pwrite(fd, from, count, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        from += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

}  // namespace

struct ArchiveReader::State {
    std::unique_ptr<archive, ArchiveFree> reader;
    std::string path;
    bool gzip = false;
    archive_entry* entry = nullptr;
    ArchiveMember member;

    std::string Shown() const { return MemberPath(path, member.name); }
    std::string LibraryReason() const {
        const char* reason = archive_error_string(reader.get());
        return reason != nullptr ? reason : "no reason given";
    }
};

ArchiveReader::ArchiveReader() = default;
ArchiveReader::~ArchiveReader() = default;

std::string MemberPath(const std::string& archivePath, const std::string& member) {
    return archivePath + ":" + member;
}

bool ArchiveReader::Open(int fd, const std::string& path, ArchiveFailure& failure) {
    fState = std::make_unique<State>();
    fState->path = path;
    fState->gzip = KindOfName(path) == FileKind::kGzip;
    fState->reader.reset(archive_read_new());
    archive* reader = fState->reader.get();
    if (reader == nullptr) {
        failure = {ArchiveFailure::Kind::kSystem, path + ": no memory to read the archive"};
        return false;
    }
    if (fState->gzip) {
        // A .gz compresses one file: libarchive's raw form gives it as a single member.
        archive_read_support_filter_gzip(reader);
        archive_read_support_format_raw(reader);
    } else {
        archive_read_support_format_zip(reader);
        archive_read_support_format_7zip(reader);
    }
    if (lseek(fd, 0, SEEK_SET) < 0) {
        failure = {ArchiveFailure::Kind::kSystem, path + ": " + std::strerror(errno)};
        return false;
    }
    if (archive_read_open_fd(reader, fd, kArchiveBlock) != ARCHIVE_OK) {
        failure = {ArchiveFailure::Kind::kNotAnArchive,
                   path + ": not a readable " + (fState->gzip ? "gzip file" : "zip or 7z archive") +
                       " (" + fState->LibraryReason() + ")"};
        return false;
    }
    failure = {};
    return true;
}

bool ArchiveReader::NextMember(ArchiveMember& member, ArchiveFailure& failure) {
    failure = {};
    State& state = *fState;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(state.reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            state.entry = nullptr;
            return false;
        }
        if (status != ARCHIVE_OK) {
            state.entry = nullptr;
            failure = {ArchiveFailure::Kind::kNotAnArchive,
                       state.path + ": the archive cannot be read further (" +
                           state.LibraryReason() + ")"};
            return false;
        }
        if (state.gzip && archive_filter_code(state.reader.get(), 0) != ARCHIVE_FILTER_GZIP) {
            failure = {ArchiveFailure::Kind::kNotAnArchive, state.path + ": not a gzip file"};
            return false;
        }
        if (archive_entry_filetype(entry) != AE_IFREG) {
            continue;
        }
        state.entry = entry;
        ArchiveMember found;
        if (state.gzip) {
            found.name = NameWithoutGzip(state.path);
        } else {
            const char* name = archive_entry_pathname_utf8(entry);
            if (name == nullptr) {
                name = archive_entry_pathname(entry);
            }
            found.name = name != nullptr ? name : "";
        }
        if (archive_entry_size_is_set(entry) != 0) {
            found.size = static_cast<std::uint64_t>(archive_entry_size(entry));
        }
        found.encrypted = archive_entry_is_encrypted(entry) != 0;
        state.member = found;
        member = std::move(found);
        return true;
    }
}

FileDescriptor ArchiveReader::ReadMember(ArchiveFailure& failure) {
    failure = {};
    State& state = *fState;
    const std::string shown = state.Shown();
    if (state.member.encrypted) {
        failure = {ArchiveFailure::Kind::kEncrypted,
                   shown + " is encrypted: only members without a password can be read"};
        return FileDescriptor();
    }
    const auto tooLarge = [&](std::uint64_t bytes) {
        failure = {ArchiveFailure::Kind::kTooLarge,
                   shown + " is larger than any Super NES image (" + MegabytesText(bytes) +
                       ", more than " + MegabytesText(kLargestMember) + "): it was not read"};
        return FileDescriptor();
    };
    if (state.member.size && *state.member.size > kLargestMember) {
        return tooLarge(*state.member.size);
    }

    FileDescriptor copy(memfd_create("dravlet-archive-member", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!copy.IsOpen()) {
        failure = {ArchiveFailure::Kind::kSystem,
                   shown + ": no memory file for its data (" + std::strerror(errno) + ")"};
        return FileDescriptor();
    }
    std::uint64_t end = 0;
    for (;;) {
        const void* block = nullptr;
        std::size_t count = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(state.reader.get(), &block, &count, &offset);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK) {
            // libarchive tells a CRC that does not match the data, or data it cannot unpack,
            // only here, as the data is read.
            failure = {ArchiveFailure::Kind::kDamaged,
                       shown + " is damaged: " + state.LibraryReason()};
            return FileDescriptor();
        }
        const std::uint64_t blockEnd = static_cast<std::uint64_t>(offset) + count;
        if (blockEnd > kLargestMember) {
            return tooLarge(blockEnd);
        }
        if (!WriteAt(copy.Get(), block, count, static_cast<off_t>(offset))) {
            failure = {ArchiveFailure::Kind::kSystem,
                       shown + ": its data could not be held in memory (" +
                           std::strerror(errno) + ")"};
            return FileDescriptor();
        }
        end = std::max(end, blockEnd);
    }
    // A member that ends in a hole (a sparse one) still has its whole length; then nothing may
    // change it, and whoever reads it starts at its first byte.
    constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    const std::uint64_t length = std::max(end, state.member.size.value_or(0));
    if (ftruncate(copy.Get(), static_cast<off_t>(length)) != 0 ||
        fcntl(copy.Get(), F_ADD_SEALS, kSeals) != 0 || lseek(copy.Get(), 0, SEEK_SET) != 0) {
        failure = {ArchiveFailure::Kind::kSystem,
                   shown + ": its data could not be held in memory (" + std::strerror(errno) +
                       ")"};
        return FileDescriptor();
    }
    return copy;
}

bool ListArchive(int fd, const std::string& path, std::vector<ArchiveMember>& members,
                 ArchiveFailure& failure) {
    ArchiveReader reader;
    if (!reader.Open(fd, path, failure)) {
        return false;
    }
    members.clear();
    ArchiveMember member;
    while (reader.NextMember(member, failure)) {
        members.push_back(member);
    }
    return failure.kind == ArchiveFailure::Kind::kNone;
}

FileDescriptor OpenArchiveMember(int fd, const std::string& path, const std::string& member,
                                 ArchiveFailure& failure) {
    ArchiveReader reader;
    if (!reader.Open(fd, path, failure)) {
        return FileDescriptor();
    }
    ArchiveMember found;
    while (reader.NextMember(found, failure)) {
        if (found.name == member) {
            return reader.ReadMember(failure);
        }
    }
    if (failure.kind == ArchiveFailure::Kind::kNone) {
        failure = {ArchiveFailure::Kind::kNoSuchMember,
                   path + " holds no member named " + member};
    }
    return FileDescriptor();
}
