#include "archivereader.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "filekinds.h"
#include "gzipfile.h"
#include "membercopy.h"
#include "sevenzipcoders.h"
#include "zipextents.h"

namespace {

// libarchive's reads from the descriptor.
constexpr std::size_t kArchiveBlock = 1 << 16;

// Frees the libarchive handle with its State. The descriptor given to archive_read_open_fd is not
// closed by this and stays the caller's.
struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

std::atomic<const std::atomic<int>*> gStopRequest{nullptr};

// The signal that asked the program to stop, or 0.
int StopRequested() {
    const std::atomic<int>* request = gStopRequest.load();
    return request != nullptr ? request->load() : 0;
}

// Rounds up, so that a size just over the limit does not read as equal to it: 64 MiB and one byte
// gives "65 MiB", where rounding down would say "64 MiB, more than 64 MiB".
std::string MegabytesText(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

}  // namespace

struct ArchiveReader::State {
    std::string path;
    int fd = -1;
    // A .gz: its one member, read by zlib (gzipfile.h); anything else through libarchive.
    bool gzip = false;
    bool gzipMemberGiven = false;
    std::unique_ptr<archive, ArchiveFree> reader;
    ArchiveMember member;
    // A member whose data has not been read to its end yet.
    bool dataLeft = false;
    // What the members read so far unpacked to, against what the archive may unpack to.
    std::uint64_t unpacked = 0;
    std::uint64_t unpackBound = kLargestArchiveUnpack;
    // The pass went past that bound: it is at its end.
    bool overBound = false;
    // The most the member being read may unpack to (ReadMember's largest).
    std::uint64_t largestMember = kLargestMember;

    std::string Shown() const { return MemberPath(path, member.name); }

    // libarchive's words for its last failure, as " (WORDS)"; empty when it gave none.
    std::string LibraryReason() const {
        const char* reason = archive_error_string(reader.get());
        return reason != nullptr ? std::string(" (") + reason + ")" : std::string();
    }

    ArchiveFailure Refusal(ArchiveFailure::Kind kind, const std::string& why) const {
        return {kind, Shown() + why};
    }

    ArchiveFailure TooLarge(std::uint64_t bytes) const {
        return Refusal(ArchiveFailure::Kind::kTooLarge,
                       " is larger than any Super NES image (" + MegabytesText(bytes) +
                           ", more than " + MegabytesText(largestMember) + "): it was not read");
    }

    // The bytes the current member can still unpack to: within its own bound and the archive's.
    std::uint64_t MemberLimit() const {
        return std::min(largestMember, unpackBound - std::min(unpacked, unpackBound));
    }

    // A member that stopped at MemberLimit because of the archive's bound, length bytes in.
    bool PastArchiveBound(std::uint64_t length) const {
        return length <= largestMember && unpacked + length > unpackBound;
    }

    // The archive refused, its members having unpacked to more than its bound with the current
    // one, length bytes in; the pass ends.
    ArchiveFailure ArchiveTooLarge(std::uint64_t length) {
        overBound = true;
        return {ArchiveFailure::Kind::kArchiveTooLarge,
                path + ": its members unpack to more than an archive of its size may (" +
                    MegabytesText(unpacked + length) + " with " + member.name + ", against " +
                    MegabytesText(unpackBound) + ": " + std::to_string(kLargestUnpackRatio) +
                    " times its size, at most " + MegabytesText(kLargestArchiveUnpack) +
                    "); a zip bomb? It was not read further"};
    }

    ArchiveFailure Interrupted(int signal) const {
        return {ArchiveFailure::Kind::kInterrupted,
                path + ": its read was interrupted (" + strsignal(signal) + ")"};
    }

    ArchiveFailure NotHeld(const std::string& reason) const {
        return Refusal(ArchiveFailure::Kind::kSystem,
                       ": its data could not be held in memory (" + reason + ")");
    }

    // libarchive 3.6's 7-Zip reader loses its place when it skips a member's data (the next
    // member then reads as "Truncated 7-Zip file body"; libarchive bug reports 2106 and 2245): the
    // data of a member passed over is read through instead. A 7-Zip archive's data is one
    // stream that a skip unpacks as well, so this costs no more; a zip's members are skipped.
    // The data is decoded into libarchive's own buffer and dropped there: it takes no memory of
    // the member's size. False, with failure, when the program was asked to stop meanwhile.
    bool PassOverData(ArchiveFailure& failure) {
        if (!dataLeft || archive_format(reader.get()) != ARCHIVE_FORMAT_7ZIP) {
            return true;
        }
        const void* block = nullptr;
        std::size_t count = 0;
        la_int64_t offset = 0;
        for (;;) {
            if (const int signal = StopRequested()) {
                failure = Interrupted(signal);
                return false;
            }
            if (archive_read_data_block(reader.get(), &block, &count, &offset) != ARCHIVE_OK) {
                return true;
            }
        }
    }

    // The current member's data from libarchive into copy, to its end; its length in length.
    bool UnpackMember(MemberCopy& copy, std::uint64_t& length, ArchiveFailure& failure) {
        length = 0;
        std::string reason;
        for (;;) {
            if (const int signal = StopRequested()) {
                failure = Interrupted(signal);
                return false;
            }
            const void* block = nullptr;
            std::size_t count = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader.get(), &block, &count, &offset);
            if (status == ARCHIVE_EOF) {
                return true;
            }
            if (status != ARCHIVE_OK) {
                // A CRC that does not match the data, or data that cannot be unpacked, is told
                // only here, as the data is read.
                failure = Refusal(ArchiveFailure::Kind::kDamaged,
                                  " is damaged" + LibraryReason() + ": it was not read");
                return false;
            }
            const std::uint64_t end = static_cast<std::uint64_t>(offset) + count;
            if (end > MemberLimit()) {
                failure = PastArchiveBound(end) ? ArchiveTooLarge(end) : TooLarge(end);
                return false;
            }
            if (!copy.Write(static_cast<std::uint64_t>(offset), block, count, reason)) {
                failure = NotHeld(reason);
                return false;
            }
            length = std::max(length, end);
        }
    }
};

void WatchArchiveReadsFor(const std::atomic<int>* stopRequest) {
    gStopRequest.store(stopRequest);
}

ArchiveReader::ArchiveReader() = default;
ArchiveReader::~ArchiveReader() = default;

std::string MemberPath(const std::string& archivePath, const std::string& member) {
    return archivePath + ":" + member;
}

bool ArchiveReader::Open(int fd, const std::string& path, ArchiveFailure& failure) {
    fState = std::make_unique<State>();
    State& state = *fState;
    state.path = path;
    state.fd = fd;
    failure = {};
    struct stat status;
    if (fstat(fd, &status) == 0) {
        state.unpackBound =
            std::min(kLargestArchiveUnpack,
                     static_cast<std::uint64_t>(status.st_size) * kLargestUnpackRatio);
    }
    if (KindOfName(path) == FileKind::kGzip) {
        state.gzip = true;
        if (!IsGzipFile(fd)) {
            failure = {ArchiveFailure::Kind::kNotAnArchive, path + ": not a readable gzip file"};
            return false;
        }
        return true;
    }
    // Checked before libarchive reads a member: it would inflate the shared bytes once for each.
    if (ZipMembersOverlap(fd)) {
        failure = {ArchiveFailure::Kind::kNotAnArchive,
                   path + ": ZIP: members overlap (a zip bomb?)"};
        return false;
    }
    if (IsSevenZipFile(fd)) {
        const std::optional<std::uint64_t> coder = LargestSevenZipCoder(fd, kLargestCoderMemory);
        if (coder && *coder > kLargestCoderMemory) {
            failure = {ArchiveFailure::Kind::kNotAnArchive,
                       path + ": 7-Zip: a coder asks for " + MegabytesText(*coder) +
                           " of memory, more than the " + MegabytesText(kLargestCoderMemory) +
                           " an archive of images needs: it was not unpacked"};
            return false;
        }
    }
    state.reader.reset(archive_read_new());
    archive* reader = state.reader.get();
    if (reader == nullptr) {
        failure = {ArchiveFailure::Kind::kSystem, path + ": no memory to read the archive"};
        return false;
    }
    archive_read_support_format_zip(reader);
    archive_read_support_format_7zip(reader);
    if (lseek(fd, 0, SEEK_SET) < 0) {
        failure = {ArchiveFailure::Kind::kSystem, path + ": " + std::strerror(errno)};
        return false;
    }
    if (archive_read_open_fd(reader, fd, kArchiveBlock) != ARCHIVE_OK) {
        failure = {ArchiveFailure::Kind::kNotAnArchive,
                   path + ": not a readable zip or 7z archive" + state.LibraryReason()};
        return false;
    }
    return true;
}

bool ArchiveReader::NextMember(ArchiveMember& member, ArchiveFailure& failure) {
    failure = {};
    State& state = *fState;
    if (state.overBound) {
        return false;
    }
    if (state.gzip) {
        if (state.gzipMemberGiven) {
            return false;
        }
        state.gzipMemberGiven = true;
        state.member = ArchiveMember{NameWithoutGzip(state.path), {}, false};
        member = state.member;
        return true;
    }
    for (;;) {
        if (!state.PassOverData(failure)) {
            return false;
        }
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(state.reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return false;
        }
        if (status != ARCHIVE_OK) {
            failure = {ArchiveFailure::Kind::kNotAnArchive,
                       state.path + ": the archive is damaged or cut short and cannot be read " +
                           "further" + state.LibraryReason()};
            return false;
        }
        if (archive_entry_filetype(entry) != AE_IFREG) {
            continue;
        }
        ArchiveMember found;
        const char* name = archive_entry_pathname_utf8(entry);
        if (name == nullptr) {
            name = archive_entry_pathname(entry);
        }
        found.name = name != nullptr ? name : "";
        if (archive_entry_size_is_set(entry) != 0) {
            found.size = static_cast<std::uint64_t>(archive_entry_size(entry));
        }
        found.encrypted = archive_entry_is_encrypted(entry) != 0;
        state.member = found;
        state.dataLeft = true;
        member = std::move(found);
        return true;
    }
}

FileDescriptor ArchiveReader::ReadMember(ArchiveFailure& failure, std::uint64_t largest) {
    failure = {};
    State& state = *fState;
    state.largestMember = largest;
    if (state.member.encrypted) {
        failure = state.Refusal(ArchiveFailure::Kind::kEncrypted,
                                " is encrypted: only members without a password can be read");
        return FileDescriptor();
    }
    if (state.member.size && *state.member.size > largest) {
        failure = state.TooLarge(*state.member.size);
        return FileDescriptor();
    }
    if (state.member.size && *state.member.size > state.MemberLimit()) {
        failure = state.ArchiveTooLarge(*state.member.size);
        return FileDescriptor();
    }
    MemberCopy copy;
    std::string reason;
    if (!copy.Create(reason)) {
        failure = state.NotHeld(reason);
        return FileDescriptor();
    }
    std::uint64_t length = 0;
    if (state.gzip) {
        switch (UnpackGzip(state.fd, copy, state.MemberLimit(), length, reason)) {
            case GzipResult::kDone:
                break;
            case GzipResult::kDamaged:
                failure = state.Refusal(ArchiveFailure::Kind::kDamaged,
                                        " is damaged (" + reason + "): it was not read");
                return FileDescriptor();
            case GzipResult::kTooLarge:
                failure = state.PastArchiveBound(length) ? state.ArchiveTooLarge(length)
                                                         : state.TooLarge(length);
                return FileDescriptor();
            case GzipResult::kSystem:
                failure = state.NotHeld(reason);
                return FileDescriptor();
        }
    } else {
        const bool unpacked = state.UnpackMember(copy, length, failure);
        state.dataLeft = !unpacked;
        if (!unpacked) {
            return FileDescriptor();
        }
    }
    state.unpacked += length;
    FileDescriptor sealed = copy.Seal(std::max(length, state.member.size.value_or(0)), reason);
    if (!sealed.IsOpen()) {
        failure = state.NotHeld(reason);
    }
    return sealed;
}

bool ListArchive(int fd, const std::string& path, std::vector<ArchiveMember>& members,
                 ArchiveFailure& failure) {
    ArchiveReader reader;
    if (!reader.Open(fd, path, failure)) {
        return false;
    }
    members.clear();
    ArchiveMember member;
    // When a pass breaks off, the members found before the failure stay in the list, though the
    // result is false.
    while (reader.NextMember(member, failure)) {
        members.push_back(member);
    }
    return failure.kind == ArchiveFailure::Kind::kNone;
}

FileDescriptor OpenArchiveMember(int fd, const std::string& path, const std::string& member,
                                 ArchiveFailure& failure, std::uint64_t largest) {
    ArchiveReader reader;
    if (!reader.Open(fd, path, failure)) {
        return FileDescriptor();
    }
    ArchiveMember found;
    while (reader.NextMember(found, failure)) {
        if (found.name == member) {
            return reader.ReadMember(failure, largest);
        }
    }
    if (failure.kind == ArchiveFailure::Kind::kNone) {
        failure = {ArchiveFailure::Kind::kNoSuchMember, path + " holds no member named " + member};
    }
    return FileDescriptor();
}
