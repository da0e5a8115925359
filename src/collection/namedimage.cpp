/*
 * Turns a name into an image descriptor or into a choice among an archive's images. Opening splits
 * the name first, then reads either a plain file or one member of the archive. Choosing lists the
 * members without unpacking them here, narrows them to the images, and settles on one image, the
 * first part of a chain, or a refusal. Visiting unpacks the images one by one in passes over the
 * same descriptor. Choosing and visiting share one rule: members named as images count, and other
 * members only where no such name exists.
 */
#include "namedimage.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "filekinds.h"
#include "memberpath.h"
#include "partchain.h"

namespace {

bool NamedAsImage(const std::string& member) {
    return KindOfName(member) == FileKind::kImage;
}

// The names of the members that are an archive's images.
std::vector<std::string> ImagesAmong(const std::vector<ArchiveMember>& members) {
    // Here all receives only the members not named as images. It is returned only when named is
    // empty, so it then holds every member, in archive order.
    std::vector<std::string> named;
    std::vector<std::string> all;
    for (const ArchiveMember& member : members) {
        (NamedAsImage(member.name) ? named : all).push_back(member.name);
    }
    return named.empty() ? all : named;
}

// One pass over the archive, handing visit every member it takes: those named as images, or
// all of them. passedOver tells whether a member was not taken, visited how many were.
bool VisitMembers(int fd, const std::string& path, bool all, const ImageVisit& visit,
                  bool& passedOver, std::size_t& visited, ArchiveFailure& failure) {
    ArchiveReader reader;
    if (!reader.Open(fd, path, failure)) {
        return false;
    }
    ArchiveMember member;
    while (reader.NextMember(member, failure)) {
        if (!all && !NamedAsImage(member.name)) {
            passedOver = true;
            continue;
        }
        // A refusal of one member is kept apart from failure, so an encrypted or damaged image is
        // still handed to visit, and counted, and the pass goes on to the next member.
        ArchiveFailure refused;
        FileDescriptor image = reader.ReadMember(refused);
        ++visited;
        visit(member.name, std::move(image), refused);
    }
    return failure.kind == ArchiveFailure::Kind::kNone;
}

// When names are the part files of one image, from a first part file named *.1 on to its last by
// the naming rule the upload follows, that first part file; else "".
std::string ChainStart(const std::vector<std::string>& names) {
    // Two names ending in .1 mean two possible chains, so no start is given. With GAME.1, GAME.2
    // and GAME.4, the walk erases the first two, stops at the absent GAME.3 and leaves GAME.4, so
    // the result is "". Without a first part nothing is erased, and any names left give "" too.
    std::string start;
    for (const std::string& name : names) {
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".1") == 0) {
            if (!start.empty()) {
                return {};
            }
            start = name;
        }
    }
    std::set<std::string> left(names.begin(), names.end());
    for (std::string part = start; !part.empty() && left.erase(part) == 1;
         part = NextPartPath(part)) {
    }
    return left.empty() ? start : std::string();
}

}  // namespace

FileDescriptor OpenNamedImage(const std::string& name, std::string& reason) {
    MemberPathParts parts;
    if (!SplitMemberPath(name, parts)) {
        return OpenPartFile(name, reason);
    }
    const FileDescriptor archive = OpenPartFile(parts.archive, reason);
    if (!archive.IsOpen()) {
        reason = parts.archive + ": " + reason;
        return {};
    }
    // The message of a failed member already names the file, so it needs no prefix as the
    // archive's reason did. The member has a memory file of its own and outlives the archive's
    // descriptor, which closes on return.
    ArchiveFailure failure;
    FileDescriptor member = OpenArchiveMember(archive.Get(), parts.archive, parts.member, failure);
    if (!member.IsOpen()) {
        reason = failure.message;
    }
    return member;
}

bool ReadArchiveImages(int fd, const std::string& path, const ImageVisit& visit,
                       ArchiveFailure& failure) {
    bool passedOver = false;
    std::size_t visited = 0;
    if (!VisitMembers(fd, path, false, visit, passedOver, visited, failure)) {
        return false;
    }
    // The second pass runs only when the first took nothing and passed something over, so no
    // member is visited twice. A refused image counts as visited: an archive whose only .sfc is
    // encrypted does not fall back to the texts beside it.
    if (visited > 0 || !passedOver) {
        return true;
    }
    return VisitMembers(fd, path, true, visit, passedOver, visited, failure);
}

bool ListArchiveNamed(const std::string& name, ImageChoice& choice,
                      std::vector<ArchiveMember>& members) {
    struct stat status;
    if (!IsArchiveKind(KindOfName(name)) || stat(name.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        // The kind stays kImage here, though the result is false: callers return the choice as it
        // is.
        choice.image = name;
        return false;
    }
    std::string reason;
    const FileDescriptor archive = OpenPartFile(name, reason);
    ArchiveFailure failure;
    if (!archive.IsOpen()) {
        choice.kind = ImageChoice::Kind::kUnreadable;
        choice.refusal = "cannot open " + name + ": " + reason;
        return false;
    }
    if (!ListArchive(archive.Get(), name, members, failure)) {
        choice.kind = ImageChoice::Kind::kUnreadable;
        choice.refusal = failure.message;
        return false;
    }
    return true;
}

// The count and the list come from choice.images, which the caller must fill first.
void RefuseSeveral(ImageChoice& choice, const std::string& name, const char* what) {
    choice.kind = ImageChoice::Kind::kSeveral;
    choice.refusal = name + " holds " + std::to_string(choice.images.size()) + " " + what +
                     "; name the one to take as ARCHIVE:MEMBER:";
    for (const std::string& member : choice.images) {
        choice.refusal += "\n  " + member;
    }
}

ImageChoice ChooseImage(const std::string& name) {
    ImageChoice choice;
    std::vector<ArchiveMember> members;
    if (!ListArchiveNamed(name, choice, members)) {
        return choice;
    }
    const std::vector<std::string> names = ImagesAmong(members);
    for (const std::string& member : names) {
        choice.images.push_back(MemberPath(name, member));
    }
    if (names.empty()) {
        choice.kind = ImageChoice::Kind::kNone;
        choice.refusal = name + " holds no file";
    } else if (names.size() == 1) {
        // One image is taken before any chain is looked for, so a lone GAME.2 is accepted although
        // it starts no chain.
        choice.image = choice.images.front();
    } else if (const std::string start = ChainStart(names); !start.empty()) {
        choice.image = MemberPath(name, start);
    } else {
        RefuseSeveral(choice, name, "images");
    }
    return choice;
}
