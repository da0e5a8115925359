/*
 * Writes a finished image to the path the user chose and describes the state of an image's
 * checksum. WriteMadeFile looks at what is at the path before it leaves the writing and placing to
 * MakeOutputs. ChecksumState is independent of it and needs no file on the disk, only the bytes.
 */
#include "patchoutput.h"

#include <sys/stat.h>

#include "commands.h"
#include "identification.h"
#include "imageverification.h"
#include "membercopy.h"
#include "memberpath.h"
#include "outputset.h"
#include "refusal.h"
#include "verdict.h"

namespace {

// Whether status, of OUT, is the file (or the archive) name stands for.
bool IsInput(const struct stat& status, const std::string& name) {
    MemberPathParts parts;
    const std::string path = SplitMemberPath(name, parts) ? parts.archive : name;
    struct stat input;
    // Device and inode are compared, not names, so that an input reached by another path, a
    // symbolic link or a hard link is still recognised. For GAMES.ZIP:A.SFC the file compared is
    // GAMES.ZIP.
    return stat(path.c_str(), &input) == 0 && input.st_dev == status.st_dev &&
           input.st_ino == status.st_ino;
}

}  // namespace

int WriteMadeFile(const std::string& out, bool force, const std::vector<std::string>& inputs,
                  ByteView bytes) {
    struct stat status;
    if (lstat(out.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return Refuse(kExitOutputFailed,
                          out + " exists and is not a regular file; it is left as it is.");
        }
        // Comes before the test of force, so that --force cannot replace an input either.
        for (const std::string& input : inputs) {
            if (IsInput(status, input)) {
                std::string text = out + " is the input ";
                text += input + "; an input is never changed.";
                return Refuse(kExitOutputFailed, text);
            }
        }
        if (!force) {
            return Refuse(kExitOutputFailed, out + " exists; give --force to replace it.");
        }
    }
    // Without force, MakeOutputs refuses again when it places the file, which covers one that
    // appeared after the lstat above.
    return MakeOutputs({out}, force, [&](std::size_t, OutputFile& file) {
        std::string reason;
        if (!file.Write(bytes.data(), bytes.size(), reason)) {
            return Refuse(kExitOutputFailed, "cannot write " + file.Path() + ": " + reason + ".");
        }
        return static_cast<int>(kExitDone);
    });
}

bool ChecksumState(ByteView image, std::string& text, std::string& reason) {
    // Read as every image is, from a sealed memory file: the verification and the identification
    // take a descriptor.
    MemberCopy copy;
    if (!copy.Create(reason) || !copy.Write(0, image.data(), image.size(), reason)) {
        return false;
    }
    // One descriptor serves both the verification and the identification, so it has to stay open
    // until the text is made.
    const FileDescriptor sealed = copy.Seal(image.size(), reason);
    if (!sealed.IsOpen()) {
        return false;
    }
    const auto size = static_cast<off_t>(image.size());
    Verdict verdict;
    ImageVerifier verifier;
    if (!verifier.VerifyOpen(sealed.Get(), size, verdict, reason)) {
        return false;
    }
    // The identification supplies the memory map the verdict is worded with. text is set only
    // here, so a failure above leaves it untouched.
    const Identification identification = IdentifyOpenImage(sealed.Get(), size);
    text = VerdictText(verdict, PanelMap(identification.cartridge.h));
    return true;
}
