/*
 * Chooses a patch by name and reads a named file whole into memory. The choice starts from the
 * listing step that images use and fills the same ImageChoice, but picks members by patch
 * extension. Reading opens through OpenNamedImage, so a chosen "ARCHIVE:MEMBER" and a plain path
 * take the same way.
 */
#include "namedpatch.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "archivereader.h"
#include "fullio.h"
#include "memberpath.h"

namespace {

bool NamedAsPatch(const std::string& member) {
    static constexpr const char* kExtensions[] = {".ips", ".bps", ".ups"};
    for (const char* extension : kExtensions) {
        const std::size_t length = std::strlen(extension);
        // The strict comparison keeps a member called just ".ips" from counting as a patch;
        // "FIX.IPS" counts, as case is ignored.
        if (member.size() > length &&
            strcasecmp(member.c_str() + member.size() - length, extension) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ImageChoice ChoosePatch(const std::string& name) {
    ImageChoice choice;
    std::vector<ArchiveMember> members;
    if (!ListArchiveNamed(name, choice, members)) {
        return choice;
    }
    std::vector<std::string> patches;
    for (const ArchiveMember& member : members) {
        if (NamedAsPatch(member.name)) {
            patches.push_back(MemberPath(name, member.name));
        }
    }
    // A sole member is taken whatever its name, such as the one inside a .gz. With two members and
    // no patch name among them, the choice is kNone.
    if (patches.empty() && members.size() == 1) {
        patches.push_back(MemberPath(name, members.front().name));
    }
    choice.images = patches;
    if (patches.size() == 1) {
        choice.image = patches.front();
    } else if (patches.empty()) {
        choice.kind = ImageChoice::Kind::kNone;
        choice.refusal = name + " holds no patch (a member named .ips, .bps or .ups)";
    } else {
        RefuseSeveral(choice, name, "patches");
    }
    return choice;
}

bool ReadNamedFile(const std::string& name, std::vector<unsigned char>& bytes,
                   std::string& reason) {
    const FileDescriptor file = OpenNamedImage(name, reason);
    struct stat status;
    if (!file.IsOpen()) {
        return false;
    }
    if (fstat(file.Get(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Checked before the resize, so an oversized plain file costs no memory. Exactly 67108864
    // bytes still pass.
    if (static_cast<std::uint64_t>(status.st_size) > kLargestMember) {
        reason = "it is larger than 64 MiB, more than any image or patch of one";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    const io::IoResult read = io::PreadFull(file.Get(), bytes.data(), bytes.size(), 0);
    // Fewer bytes than fstat reported, without an error, means the file shrank in between. On this
    // failure bytes keeps its new size, so callers must go by the result.
    if (read.error != 0 || read.done != bytes.size()) {
        reason = read.error != 0 ? std::strerror(read.error) : "it was cut short while it was read";
        return false;
    }
    return true;
}
