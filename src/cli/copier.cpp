// dravlet-cli transfer FILE | unlock | run-cart: the copier link's actions, on the port in use
// (--port, else DRAVLET_PORT, else the port setting, else the default). Standard output is the
// window program's to the byte; the exit status says how the action ended.
#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chosenpath.h"
#include "commands.h"
#include "copierheader.h"
#include "copierlink.h"
#include "heldimages.h"
#include "identification.h"
#include "interrupts.h"
#include "namedimage.h"
#include "partchain.h"
#include "patchedimage.h"
#include "portoption.h"
#include "progressline.h"
#include "standardoutput.h"
#include "terminal.h"
#include "terminaltext.h"

namespace {

// Every result is named, so that a new one is a -Wswitch warning here until it has its status.
int ExitStatusFor(LinkResult linkresult) {
    switch (linkresult) {
        case kLinkDone:
            return kExitDone;
        case kLinkPortNotOpened:
            return kExitPortNotOpened;
        case kLinkCopierNotReady:
            return kExitCopierNotReady;
        case kLinkPartRefused:
        case kLinkPartMissing:
            return kExitPartFileFailed;
        case kLinkCloseFailed:
            return kExitPortNotClosed;
        case kLinkImageNotOpened:
            return kExitImageNotOpened;
        case kLinkInterrupted:
            return kExitSignalBase + interruptsignal.load();
        case kLinkCancelled:  // dravlet-cli goes ahead at every caution: nobody cancels
            return kExitDone;
    }
    return kExitDone;  // not reached: linkresult holds one of the results above
}

// The blocks an upload of the image at path will send over all its part files, read from their
// copier headers as the upload reads them (a bare image by its length); a part it cannot open or
// will refuse ends the count.
uint32_t BlocksToSend(const std::string& path) {
    CheckedChain chain;
    CheckChain(path, chain, OpenHeldOrNamedImage);
    return static_cast<uint32_t>(std::min<uint64_t>(chain.blocks, kLargestBlockCount));
}

// What the copier link tells dravlet-cli: the identification's report on standard output, as the
// window program prints it; on a terminal one progress line in place of the countdown lines,
// which go into a file or pipe as the window program prints them (with the progress line on a
// terminal of standard error's own); each fault on standard output and, unless that is the very
// terminal, on standard error too.
class CliLink final : public LinkObserver {
public:
    CliLink(StandardOutput& out, uint32_t totalBlocks) : fOut(out) {
        if (StdoutIsTerminal()) {
            fProgress = std::make_unique<ProgressLine>(totalBlocks, [this](std::string_view text) {
                // The report's last line (the copier line, say) may lack its newline: the
                // progress line is drawn under it, not over it.
                if (fLineOpen) {
                    fOut.Put('\n');
                    fLineOpen = false;
                }
                fOut.WriteControl(text);
                fOut.Flush();
            });
            fCountdown = false;
        } else if (StderrShowsProgress()) {
            fProgress = std::make_unique<ProgressLine>(totalBlocks, [](std::string_view text) {
                std::fwrite(text.data(), 1, text.size(), stderr);
                std::fflush(stderr);
            });
        }
    }
    ~CliLink() override { EndProgress(); }
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    ImageToSend IdentifyForTransfer(const char* path) override {
        const Identification identification = IdentifyImage(path);
        ImageToSend image;
        if (!identification.identified) {
            fOut.Write(identification.Console());
            fOut.Flush();
            ToStderr(identification.error, kFailure);
            return image;
        }
        if (identification.shortImage) {
            ToStderr(kShortImageNotice, kNotice);
        }
        fOut.Write(identification.Console());
        fOut.Flush();
        fLineOpen = !identification.Console().empty() && identification.Console().back() != '\n';
        image.identified = true;
        image.hirom = identification.cartridge.h == 1;
        return image;
    }

    void BlockStarted(int32_t blocksleft) override {
        if (fProgress) {
            fProgress->BlockStarted();
        }
        if (!fCountdown) {
            return;
        }
        char line[16];
        std::snprintf(line, sizeof line, "%3d\n", static_cast<int>(blocksleft - 1));
        fOut.Write(line);
        fOut.Flush();
    }

    // The caution goes to standard error as the upload's warning and notice, which a script
    // reads afterwards: nobody is asked.
    bool GoAhead(const std::string&) override { return true; }

    void Notice(const std::string& text) override {
        EndProgress();
        fOut.Write("\n" + text + "\n");
        fOut.Flush();
    }

    // Ends the progress line; on a terminal of standard output's own, with what was sent.
    void Finish(const CopierLink& link) {
        if (!fProgress) {
            return;
        }
        fProgress->EndLine();
        if (!fCountdown && link.Result() == kLinkDone && link.BlocksSent() > 0) {
            fOut.Write(fProgress->Summary(link.BlocksSent()) + "\n");
            fOut.Flush();
        }
    }

    void Warning(const std::string& text) override { ToStderr(text, kNotice); }

    void Fault(LinkResult, const std::string& text) override {
        EndProgress();
        fOut.Write("\n" + text + "\n");
        fOut.Flush();
        ToStderr(text, kFailure);
    }

private:
    enum Kind { kNotice, kFailure };

    // A failure's text is already on standard output; where that is the terminal standard error
    // also writes to, it would show twice.
    void ToStderr(const std::string& text, Kind kind) {
        if (kind == kFailure && StderrSharesStdoutTerminal()) {
            return;
        }
        EndProgress();
        io::WriteStderr(text + "\n");
    }

    void EndProgress() {
        if (fProgress) {
            fProgress->EndLine();
        }
    }

    StandardOutput& fOut;
    std::unique_ptr<ProgressLine> fProgress;
    bool fCountdown = true;  // the countdown lines, where no progress line stands in for them
    bool fLineOpen = false;  // what standard output shows last has no newline yet
};

// Whether the image at path has a copier header of its own, by its length.
bool HasOwnCopierHeader(const std::string& path) {
    std::string reason;
    const FileDescriptor image = OpenHeldOrNamedImage(path, reason);
    struct stat status;
    return image.IsOpen() && fstat(image.Get(), &status) == 0 && HasCopierHeader(status.st_size);
}

int Transfer(StandardOutput& out, const std::string& file, const std::string& map,
             const std::vector<std::string>& patches) {
    InterruptsStopTheWork interrupts;
    int chosen = kExitDone;
    std::string path;
    if (patches.empty()) {
        path = ChosenImage(file, kExitPartFileFailed, chosen);
    } else {
        // Every patch is applied and checked before the port is opened; what goes up is the
        // patched image, held in memory under the image's name.
        PatchedNamed made;
        chosen = PatchNamedImage(file, patches, std::nullopt, kExitPartFileFailed,
                                 "Nothing was sent to the copier.", made);
        if (chosen == kExitDone) {
            out.Write(PatchedInMemoryText(patches, made.patched));
            out.Flush();
            path = made.image;
            HoldImage(path, std::move(made.patched.bytes));
        }
    }
    if (path.empty()) {
        return chosen;
    }
    if (!map.empty() && HasOwnCopierHeader(path)) {
        io::WriteStderr("dravlet-cli: --map is for an image without a copier header; " + file +
                        " has one, which is sent as it is.\n");
        return kExitUsage;
    }
    const HeaderMap headermap = MapOption(map);
    CliLink observer(out, BlocksToSend(path));
    CopierLink link(observer, OpenHeldOrNamedImage);
    link.Transfer(path.c_str(), headermap);
    observer.Finish(link);
    return ExitStatusFor(link.Result());
}

// Runs a stand-alone action; nothing is left on standard output, but on a terminal the user
// learns it went.
template <typename Action>
int RunAction(StandardOutput& out, Action action, const char* done) {
    CliLink observer(out, 0);
    CopierLink link(observer);
    action(link);
    const int status = ExitStatusFor(link.Result());
    if (status == kExitDone && StderrIsTerminal()) {
        io::WriteStderr(std::string(done) + "\n");
    }
    return status;
}

void AddTransferOptions(CLI::App& transfer, Run& run) {
    auto file = std::make_shared<std::string>();
    auto map = std::make_shared<std::string>();
    auto patches = std::make_shared<std::vector<std::string>>();
    transfer.add_option("FILE", *file, "the image, or the first part file of a split one")
        ->required();
    AddMapOption(transfer, *map);
    transfer.add_option("--patch", *patches, "patch the image in memory first; again for more")
        ->type_name("PATCH")
        ->allow_extra_args(false);
    AddPortOption(transfer);
    transfer.callback(
        [&run, file, map, patches] { run.status = Transfer(run.out, *file, *map, *patches); });
}

void AddUnlockOptions(CLI::App& unlock, Run& run) {
    AddPortOption(unlock);
    unlock.callback([&run] {
        run.status = RunAction(run.out, [](CopierLink& link) { link.Unlock(); }, "Unlock sent.");
    });
}

void AddRunCartOptions(CLI::App& runCart, Run& run) {
    AddPortOption(runCart);
    runCart.callback([&run] {
        run.status = RunAction(run.out, [](CopierLink& link) { link.RunCart(); }, "Run Cart sent.");
    });
}

}  // namespace

const Subcommand kTransferSubcommand = {
    "transfer",
    "Identify a Super NES image, upload it to the copier and start it. An image without a "
    "copier header goes up with one made for it, mapped as its data shows (--map names the "
    "map); data that looks like no image is refused.",
    AddTransferOptions,
    {{"dravlet-cli transfer GAME.SFC", "Send an image to the copier on the port in use."},
     {"dravlet-cli transfer --port sim:/tmp/copier GAME.SWC",
      "Send it to a simulated copier that records what it receives in /tmp/copier."}},
    "FILE is the image (its first part file, if it is split): a file, ARCHIVE:MEMBER, or an "
    "archive that holds one image. --patch PATCH applies an IPS, BPS or UPS patch to the image in "
    "memory and sends the patched image (nothing is written); given again, its patches are applied "
    "in order."};
const Subcommand kUnlockSubcommand = {
    "unlock",
    "Send the copier its unlock command.",
    AddUnlockOptions,
    {{"dravlet-cli unlock", "Send the unlock command to the copier on the port in use."},
     {"dravlet-cli unlock --port ppdev:/dev/parport1", "Send it to the copier on /dev/parport1."}}};
const Subcommand kRunCartSubcommand = {
    "run-cart",
    "Tell the copier to run the cartridge in its slot.",
    AddRunCartOptions,
    {{"dravlet-cli run-cart", "Run the cartridge in the slot of the copier on the port in use."},
     {"dravlet-cli run-cart --port io:0x378",
      "The same on the copier at the port base 0x378 (as root)."}}};
