// dravlet-cli fix IMAGE -o OUT: the internal header's checksum and complement made sound again,
// as a patched or hand-made image leaves them stale; --size sets the declared size byte too.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "chosenpath.h"
#include "commands.h"
#include "namedpatch.h"
#include "patches.h"
#include "patchoutput.h"
#include "refusal.h"
#include "standardoutput.h"

namespace {

// The parser writes these through references bound in AddFixOptions, and Fix reads them once
// parsing is done.
struct FixOptions {
    std::string image;
    std::string out;
    bool size = false;
    bool force = false;
};

// All the work happens on a copy of the image in memory. The output file is written only after the
// checksum has been set and read back, so each earlier refusal returns before WriteMadeFile is
// reached.
int Fix(StandardOutput& out, const FixOptions& options) {
    int chosen = kExitDone;
    // An empty name is the sign to stop, and chosen then holds the status to end with.
    const std::string image = ChosenImage(options.image, kExitWrongKind, chosen);
    if (image.empty()) {
        return chosen;
    }
    Bytes bytes;
    std::string why;
    if (!ReadNamedFile(image, bytes, why)) {
        return Refuse(kExitImageNotOpened, "cannot read " + image + ": " + why + ".");
    }
    if (!FixChecksum(bytes, options.size, why)) {
        return Refuse(kExitPartFileFailed,
                      "the checksum of " + image + " was not written: " + why + ".");
    }
    std::string state;
    // The state is worked out from the changed bytes, so what is printed describes the image about
    // to be written and not the one that was read.
    if (!ChecksumState(bytes, state, why)) {
        return Refuse(kExitImageNotOpened, "cannot check the fixed image: " + why + ".");
    }
    // This goes out before the file is made, so it is shown even when the writing then fails; the
    // "Made" line needs kExitDone.
    out.Write(state);
    const int status = WriteMadeFile(options.out, options.force, {image}, bytes);
    if (status == kExitDone) {
        out.Write("Made " + options.out + " (" + std::to_string(bytes.size()) + " bytes).\n");
    }
    return status;
}

void AddFixOptions(CLI::App& command, Run& run) {
    // The callback keeps its own share of the options, because the parser fills them and runs the
    // callback after this function has returned. run is held by reference and must outlive the
    // parse.
    auto options = std::make_shared<FixOptions>();
    command.add_option("IMAGE", options->image, "the image: a file, ARCHIVE:MEMBER or an archive")
        ->required();
    command.add_option("-o,--output", options->out, "the file to make")
        ->required()
        ->type_name("OUT");
    command.add_flag("--size", options->size, "also set the size byte to the data's size");
    command.add_flag("-f,--force", options->force, "replace OUT if it exists");
    command.callback([&run, options] { run.status = Fix(run.out, *options); });
}

}  // namespace

// No exit statuses are listed here, so SubcommandFooter ends this help with the pointer to the
// manual page alone.
const Subcommand kFixSubcommand = {
    "fix",
    "Make an image whose internal checksum and complement are sound (the copier header left "
    "out, the data mirrored as the cartridge sees it), at the place the scored map names.",
    AddFixOptions,
    {{"dravlet-cli fix HACK.SFC -o FIXED.SFC",
      "Make FIXED.SFC, HACK.SFC with a sound checksum and complement."},
     {"dravlet-cli fix TRIMMED.SFC -o FIXED.SFC --size",
      "The same, with the declared size set to the size of the data too."}},
    "--size also sets the declared size byte of the internal header to the size of the data."};
