// dravlet-cli patch IMAGE PATCH... -o OUT: an image with IPS, BPS and UPS patches applied in
// order, the copier header kept out of their way, every check made before OUT is written; then
// the internal checksum's state, which a patch leaves stale more often than not.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "patchedimage.h"
#include "patchoutput.h"
#include "refusal.h"
#include "standardoutput.h"

namespace {

// Filled by the parser before the callback hands it to Patch.
struct PatchOptions {
    std::string image;
    std::vector<std::string> patches;
    std::string out;
    std::string header;  // "" (by the patch), keep, add or remove
    bool fixChecksum = false;
    bool force = false;
};

// No form at all stands for an option not given. A word that is neither keep nor add counts as
// remove, which is right only while the check on --header admits just the three words.
std::optional<IpsForm> IpsFormOption(const std::string& header) {
    if (header.empty()) {
        return std::nullopt;
    }
    return header == "keep" ? IpsForm::kKeep : header == "add" ? IpsForm::kAdd : IpsForm::kRemove;
}

// Works on the image in memory and turns to OUT last, so each early return comes before OUT is
// touched. A status from PatchNamedImage or WriteMadeFile has its message said already and is
// passed on as it is.
int Patch(StandardOutput& out, const PatchOptions& options) {
    PatchedNamed made;
    if (const int status =
            PatchNamedImage(options.image, options.patches, IpsFormOption(options.header),
                            kExitWrongKind, "Nothing was written.", made)) {
        return status;
    }
    // A reference, so that the bytes FixChecksum changes are the very ones checked and written
    // below.
    Bytes& image = made.patched.bytes;
    std::string text;
    for (const std::string& line : made.patched.applied) {
        text += line + "\n";
    }
    std::string why;
    if (options.fixChecksum) {
        if (!FixChecksum(image, false, why)) {
            return Refuse(kExitPartFileFailed, "the checksum of the patched " + made.image +
                                                   " was not written: " + why +
                                                   ". Nothing was written.");
        }
        text += "The checksum and its complement were written into the internal header.\n";
    }
    // Comes after the fix, so that the state told is that of the bytes OUT will hold. An image
    // that cannot be checked ends the run here, before anything is written.
    std::string state;
    if (!ChecksumState(image, state, why)) {
        return Refuse(kExitImageNotOpened, "cannot check the patched image: " + why + ".");
    }
    // Said before the file is made: the patches applied and the checksum's state are shown even
    // where WriteMadeFile then refuses OUT.
    out.Write(text + state);
    // What OUT must not be: the patches as the user named them, and the image as it was resolved,
    // which for an archive's member still leads WriteMadeFile to the archive.
    std::vector<std::string> inputs = options.patches;
    inputs.push_back(made.image);
    const int status = WriteMadeFile(options.out, options.force, inputs, image);
    if (status == kExitDone) {
        out.Write("Made " + options.out + " (" + std::to_string(image.size()) + " bytes).\n");
    }
    return status;
}

constexpr const char* kPatchDetails =
    "Each PATCH is a file, ARCHIVE:MEMBER or an archive holding one patch. The format of each "
    "patch is told by its first bytes. BPS and UPS patches name the CRC32 of the image they are "
    "for: they are applied to the data without its copier header or to the whole file, whichever "
    "has it, and the header is kept. --header says the form an IPS patch is applied to: keep (the "
    "file as it is), add (a copier header made in front) or remove (the data without its copier "
    "header, the default). --fix-checksum writes the sound checksum and complement into the "
    "patched image. Every check is made before OUT is written: a patch that does not fit or is "
    "damaged writes nothing.";

constexpr ExitStatus kPatchStatuses[] = {kExitDone,         kExitImageNotOpened,
                                         kExitUsage,        kExitPartFileFailed,
                                         kExitOutputFailed, kExitPatchRefused};

// The options are shared because the parser fills them only after this function has returned: the
// callback's copy of the pointer keeps them alive until then. run is held by reference and must
// outlive the command.
void AddPatchOptions(CLI::App& command, Run& run) {
    auto options = std::make_shared<PatchOptions>();
    command.add_option("IMAGE", options->image, "the image: a file, ARCHIVE:MEMBER or an archive")
        ->required();
    // Takes the names left after IMAGE, in the order given: GAME.SFC A.BPS B.BPS makes GAME.SFC
    // the image and applies A.BPS before B.BPS.
    command.add_option("PATCH", options->patches, "the IPS, BPS or UPS patches, applied in order")
        ->required();
    command.add_option("-o,--output", options->out, "the file to make")
        ->required()
        ->type_name("OUT");
    // The empty description keeps the check from adding its own list of words to the help, where
    // type_name shows them already.
    command
        .add_option("--header", options->header, "what an IPS patch is applied to (default remove)")
        ->check(CLI::IsMember({"keep", "add", "remove"}).description(""))
        ->type_name("{keep,add,remove}");
    command.add_flag("--fix-checksum", options->fixChecksum,
                     "write the sound checksum into the patched image");
    command.add_flag("-f,--force", options->force, "replace OUT if it exists");
    command.callback([&run, options] { run.status = Patch(run.out, *options); });
}

}  // namespace

// In the second example the checksum is written once, after both patches, since Patch fixes it
// only when the whole list has been applied.
const Subcommand kPatchSubcommand = {
    "patch",
    "Apply IPS, BPS and UPS patches to an image, in order, and make the patched image; then say "
    "the state of its internal checksum (--fix-checksum writes the sound one).",
    AddPatchOptions,
    {{"dravlet-cli patch GAME.SFC FIX.IPS -o FIXED.SFC",
      "Apply an IPS patch to an image and make the patched image FIXED.SFC."},
     {"dravlet-cli patch GAME.SFC A.BPS B.BPS -o NEW.SFC --fix-checksum",
      "Apply two patches in order and write the sound checksum into the result."}},
    kPatchDetails,
    kPatchStatuses};
