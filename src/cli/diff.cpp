// dravlet-cli diff ORIGINAL MODIFIED -o PATCH: the patch that turns one image into the other, made
// of their data without copier headers, so that it applies to either form of the original.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "chosenpath.h"
#include "commands.h"
#include "copierheader.h"
#include "namedpatch.h"
#include "patches.h"
#include "patchoutput.h"
#include "refusal.h"
#include "standardoutput.h"

namespace {

// Filled by the parser and read only when the subcommand's callback runs. The initial values are
// what a run without --format or --force gets.
struct DiffOptions {
    std::string original;
    std::string modified;
    std::string out;
    std::string format = "bps";
    bool force = false;
};

// The data of the image name stands for, without its copier header; kExitDone or the status
// after saying why.
int ReadData(const std::string& name, std::string& image, Bytes& data) {
    int chosen = kExitDone;
    image = ChosenImage(name, kExitWrongKind, chosen);
    // An empty name means that no image was settled on. chosen then holds the status to end with.
    if (image.empty()) {
        return chosen;
    }
    std::string reason;
    if (!ReadNamedFile(image, data, reason)) {
        return Refuse(kExitImageNotOpened, "cannot read " + image + ": " + reason + ".");
    }
    // The guess is made from the size alone, and the second test keeps the erase from running past
    // the end of short data. An original with a header and the same one without it thus leave the
    // same bytes to compare.
    if (HasCopierHeader(static_cast<off_t>(data.size())) && data.size() >= kCopierHeaderSize) {
        data.erase(data.begin(), data.begin() + kCopierHeaderSize);
    }
    return kExitDone;
}

int Diff(StandardOutput& out, const DiffOptions& options) {
    std::string original;
    std::string modified;
    Bytes from;
    Bytes to;
    // Works as a test for failure because kExitDone is 0. The original is read first, so when
    // neither image can be read only the original is reported.
    if (const int status = ReadData(options.original, original, from)) {
        return status;
    }
    if (const int status = ReadData(options.modified, modified, to)) {
        return status;
    }
    Bytes patch;
    if (options.format == "ips") {
        std::string why;
        // Making an IPS patch can fail, with the reason in why, and nothing has been written by
        // then. The BPS branch has no such failure to handle.
        if (!MakeIps(from, to, patch, why)) {
            return Refuse(kExitPatchRefused, "no IPS patch was made: " + why +
                                                 ". A BPS patch (--format bps) has no such "
                                                 "bound.");
        }
    } else {
        patch = MakeBps(from, to);
    }
    const int status = WriteMadeFile(options.out, options.force, {original, modified}, patch);
    // The success line is written only once the patch is in place; otherwise the status of the
    // failed write is passed on.
    if (status == kExitDone) {
        out.Write("Made " + options.out + " (" + (options.format == "ips" ? "IPS" : "BPS") + ", " +
                  std::to_string(patch.size()) + " bytes): it turns the data of " + original +
                  " into that of " + modified + ".\n");
    }
    return status;
}

void AddDiffOptions(CLI::App& command, Run& run) {
    // Shared with the callback below, because the options hold references to these fields and
    // parsing happens after this function has returned.
    auto options = std::make_shared<DiffOptions>();
    command.add_option("ORIGINAL", options->original, "the image the patch is for")->required();
    command.add_option("MODIFIED", options->modified, "the image the patch makes of it")
        ->required();
    command.add_option("-o,--output", options->out, "the patch to make")
        ->required()
        ->type_name("PATCH");
    // The match is exact, so "IPS" is refused, and Diff can take whatever is not "ips" as BPS. The
    // check's own description is emptied so that the help shows the choices once, from type_name.
    command.add_option("--format", options->format, "bps (the default) or ips")
        ->check(CLI::IsMember({"bps", "ips"}).description(""))
        ->type_name("{bps,ips}");
    command.add_flag("-f,--force", options->force, "replace PATCH if it exists");
    // run is held by reference and must outlive the parse, during which this is called. The status
    // left in it becomes the exit status of the process.
    command.callback([&run, options] { run.status = Diff(run.out, *options); });
}

}  // namespace

// Fields are filled by position. The name is what FindSubcommand compares with the command line,
// and AddDiffOptions is called only when this command is described.
const Subcommand kDiffSubcommand = {
    "diff",
    "Make the BPS (or IPS) patch that turns one image into another, of their data without "
    "copier headers.",
    AddDiffOptions,
    {{"dravlet-cli diff GAME.SFC HACK.SFC -o HACK.BPS",
      "Make the BPS patch that turns GAME.SFC into HACK.SFC."},
     {"dravlet-cli diff GAME.SFC HACK.SFC -o HACK.IPS --format ips",
      "Make the same patch as an IPS patch."}},
    "A BPS patch holds the CRC32s of both images and of itself, which patch checks before it "
    "applies it; an IPS patch holds none."};
