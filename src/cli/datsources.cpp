/*
 * Tells by what a name turns out to be on disk how to read it, and hands each parsed DAT to the
 * caller's visitor. ReadNamedDats picks the branch: a folder is listed and its files read one by
 * one, an archive is listed to find its one DAT and then opened again for that member, and
 * anything else is opened directly. All the branches end in ReadOpen, which parses a descriptor
 * and calls the visitor. The first failure stops the work with its message in error, though DATs
 * read before it in a folder have already been handed over.
 */
#include "datsources.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "archivereader.h"
#include "datfile.h"
#include "filekinds.h"
#include "memberpath.h"
#include "namedimage.h"

namespace {

// .dat or .xml, in either case: what DATs are called, in a folder or an archive.
bool NamedAsDat(std::string_view name) {
    // The last dot counts, so "a.b.DAT" gives "dat" and passes, while "dat" without a dot does
    // not.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string extension(name.substr(dot + 1));
    // tolower is defined only for unsigned char values and EOF, so a byte above 127 must not reach
    // it as a negative char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "dat" || extension == "xml";
}

std::string CannotRead(const std::string& name, const std::string& reason) {
    return "cannot read the DAT " + name + ": " + reason;
}

// The DAT open at fd, shown as shown.
bool ReadOpen(int fd, const std::string& shown, const DatVisit& take, std::string& error) {
    Dat parsed;
    DatError failure;
    // The visitor is called only after the whole DAT has parsed, so it never gets part of one.
    if (!ReadDat(fd, shown, parsed, failure)) {
        error = "cannot use the DAT " + failure.Message();
        return false;
    }
    take(std::move(parsed));
    return true;
}

// A DAT file, or a pipe (a process substitution); a FIFO without a writer reads as empty rather
// than waiting for one.
bool ReadDatFile(const std::string& path, const DatVisit& take, std::string& error) {
    const FileDescriptor dat(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!dat.IsOpen()) {
        error = CannotRead(path, std::strerror(errno));
        return false;
    }
    // O_NONBLOCK was needed only for the open. Cleared here, it lets reads wait for a slow writer
    // at the other end of a pipe instead of failing with EAGAIN. F_SETFL leaves the access mode
    // and close-on-exec as they were.
    fcntl(dat.Get(), F_SETFL, 0);
    return ReadOpen(dat.Get(), path, take, error);
}

// The member of the archive at archivePath: refused by the size its archive records before any of
// it is unpacked, else unpacked into memory no larger than any DAT.
bool ReadMember(const std::string& archivePath, const std::string& member, const DatVisit& take,
                std::string& error) {
    const FileDescriptor archive(open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive.IsOpen()) {
        error = CannotRead(archivePath, std::strerror(errno));
        return false;
    }
    const std::string shown = MemberPath(archivePath, member);
    ArchiveReader reader;
    ArchiveFailure failure;
    ArchiveMember found;
    bool atMember = false;
    if (reader.Open(archive.Get(), archivePath, failure)) {
        // atMember is tested first, so the reader is not moved past the member that matched, which
        // ReadMember below then unpacks. Of two members with the same name the first is taken.
        while (!atMember && reader.NextMember(found, failure)) {
            atMember = found.name == member;
        }
    }
    if (!atMember) {
        // The loop ends without a match either because the reader failed, which sets failure.kind,
        // or because the members ran out, which leaves it at kNone.
        error = failure.kind != ArchiveFailure::Kind::kNone
                    ? "cannot read the DAT: " + failure.message
                    : CannotRead(shown, archivePath + " holds no member named " + member);
        return false;
    }
    // The recorded size may be absent, so the same bound is given again to the unpacking below. A
    // size equal to the bound passes.
    if (found.size && *found.size > kDatSizeBound) {
        error = "cannot use the DAT " + DatTooLarge(shown).Message();
        return false;
    }
    const FileDescriptor text = reader.ReadMember(failure, kDatSizeBound);
    if (!text.IsOpen()) {
        error = failure.kind == ArchiveFailure::Kind::kTooLarge
                    ? "cannot use the DAT " + DatTooLarge(shown).Message()
                    : "cannot read the DAT: " + failure.message;
        return false;
    }
    return ReadOpen(text.Get(), shown, take, error);
}

// An archive named alone: its one DAT.
bool ReadArchive(const std::string& path, const DatVisit& take, std::string& error) {
    ImageChoice choice;
    std::vector<ArchiveMember> members;
    if (!ListArchiveNamed(path, choice, members)) {
        error = "cannot read the DAT: " + choice.refusal;
        return false;
    }
    for (const ArchiveMember& member : members) {
        if (NamedAsDat(member.name)) {
            choice.images.push_back(MemberPath(path, member.name));
        }
    }
    if (choice.images.empty()) {
        error = CannotRead(path, "it holds no .dat or .xml file");
        return false;
    }
    if (choice.images.size() > 1) {
        RefuseSeveral(choice, path, "DATs");
        error = choice.refusal;
        return false;
    }
    // Drops the archive's path and the one separator after it: with path "dats.zip" (8
    // characters), "dats.zip:snes.dat" is cut at 9 and leaves "snes.dat".
    return ReadMember(path, choice.images.front().substr(path.size() + 1), take, error);
}

// Every .dat and .xml file of the folder at path (not of its subfolders), by name.
bool ReadFolder(const std::string& path, const DatVisit& take, std::string& error) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), closedir);
    if (folder == nullptr) {
        error = CannotRead(path, std::strerror(errno));
        return false;
    }
    std::vector<std::string> files;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string file = path + "/" + entry->d_name;
        struct stat status;
        // The name is tested first, so other entries cost no stat. stat follows links: a link to a
        // regular file counts, and a subfolder named "old.dat" does not.
        if (NamedAsDat(entry->d_name) && stat(file.c_str(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            files.push_back(file);
        }
    }
    if (files.empty()) {
        error = CannotRead(path, "it is a folder that holds no .dat or .xml file");
        return false;
    }
    // readdir gives no order of its own. This one compares bytes, so "B.dat" comes before "a.dat".
    std::sort(files.begin(), files.end());
    return std::all_of(files.begin(), files.end(),
                       [&](const std::string& file) { return ReadDatFile(file, take, error); });
}

}  // namespace

bool ReadNamedDats(const std::string& name, const DatVisit& take, std::string& error) {
    struct stat status;
    // What exists under the full name wins, so a file with a colon in its own name is not taken
    // for an archive's member.
    if (stat(name.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return ReadFolder(name, take, error);
        }
        if (S_ISREG(status.st_mode) && IsArchiveKind(KindOfName(name))) {
            return ReadArchive(name, take, error);
        }
        return ReadDatFile(name, take, error);
    }
    MemberPathParts parts;
    if (SplitMemberPath(name, parts)) {
        return ReadMember(parts.archive, parts.member, take, error);
    }
    // Nothing was found under the name and it does not split, so the open fails and its errno
    // gives the user the reason.
    return ReadDatFile(name, take, error);
}
