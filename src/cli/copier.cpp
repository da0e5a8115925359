// dravlet-cli transfer FILE | unlock | run-cart: the panel's copier actions on a panel that is
// never shown, on the port in use (DRAVLET_PORT, else the port setting, else the default). Standard
// output is the window program's to the byte; the exit status says how the action ended.
#include <Entry.h>
#include <HeadlessAlerts.h>
#include <Path.h>
#include <portdriver.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "commands.h"
#include "copierheader.h"
#include "panel.h"
#include "partfiles.h"
#include "swcview.h"
#include "terminal.h"

namespace {

constexpr int kBlockKilobytes = 8;

// Every result is named, so that a new one is a -Wswitch warning here until it has its status.
int ExitStatusFor(SwcView::LinkResult linkresult) {
    switch (linkresult) {
        case SwcView::kLinkDone:
            return kExitDone;
        case SwcView::kLinkPortNotOpened:
            return kExitPortNotOpened;
        case SwcView::kLinkCopierNotReady:
            return kExitCopierNotReady;
        case SwcView::kLinkPartRefused:
        case SwcView::kLinkPartMissing:
            return kExitPartFileFailed;
        case SwcView::kLinkCloseFailed:
            return kExitPortNotClosed;
        case SwcView::kLinkImageNotOpened:
            return kExitImageNotOpened;
        case SwcView::kLinkInterrupted:
            return kExitSignalBase + interruptsignal.load();
    }
    return kExitDone;  // not reached: linkresult holds one of the results above
}

// The blocks an upload of the image at path will send over all its part files, read from their
// copier headers as the upload reads them; a part it cannot open or will refuse ends the count.
uint32_t BlocksToSend(const std::string& path) {
    uint32_t blocks = 0;
    for (std::string part = path; !part.empty();) {
        std::string reason;
        const FileDescriptor file = OpenPartFile(part, reason);
        if (!file.IsOpen()) {
            break;
        }
        struct stat status;
        if (part == path && fstat(file.Get(), &status) == 0 && !HasCopierHeader(status.st_size)) {
            // The upload makes the header of a bare image, counting its blocks.
            return static_cast<uint32_t>(
                std::min<uint64_t>(BlocksFor(status.st_size), kLargestBlockCount));
        }
        CopierHeader header;
        ReadFilled(file.Get(), header, sizeof header);
        if (IsRefusedHeader(header)) {
            break;
        }
        blocks += HeaderBlockCount(header);
        part = (header[kModeField] & kModeMoreParts) != 0 ? NextPartPath(part) : std::string();
    }
    return blocks;
}

// The upload's progress as one line on standard error, redrawn in place as each block starts.
class ProgressLine {
public:
    explicit ProgressLine(uint32_t totalBlocks) : fTotal(totalBlocks) {}

    void BlockStarted() {
        const auto now = std::chrono::steady_clock::now();
        if (fStarted == 0) {
            fStart = now;
        }
        ++fStarted;
        Draw(now);
    }

    // The last line stays on the terminal; so does the line an alert's text comes after.
    void EndLine() {
        if (fDrawn) {
            std::fputc('\n', stderr);
            fDrawn = false;
        }
    }

private:
    void Draw(std::chrono::steady_clock::time_point now) {
        const uint32_t total = fTotal > fStarted ? fTotal : fStarted;
        const double seconds = std::chrono::duration<double>(now - fStart).count();
        const uint32_t done = fStarted - 1;
        char rate[32] = "-- KB/s";
        char left[32] = "-- s left";
        if (done > 0 && seconds > 0) {
            std::snprintf(rate, sizeof rate, "%.0f KB/s", done * kBlockKilobytes / seconds);
            std::snprintf(left, sizeof left, "%.0f s left", (total - done) * seconds / done);
        }
        std::fprintf(stderr, "\rblock %u of %u, %s, %s\033[K", fStarted, total, rate, left);
        std::fflush(stderr);
        fDrawn = true;
    }

    uint32_t fTotal;
    uint32_t fStarted = 0;
    std::chrono::steady_clock::time_point fStart;
    bool fDrawn = false;
};

// Runs one copier action of the panel view with the progress line installed where it can be seen.
template <typename Action>
int RunOnPanel(uint32_t totalBlocks, Action action) {
    std::unique_ptr<ProgressLine> progress;
    kit::HeadlessAlertFilter previous;
    if (StderrShowsProgress()) {
        progress = std::make_unique<ProgressLine>(totalBlocks);
        previous = kit::SetHeadlessAlertFilter([&progress](alert_type) {
            progress->EndLine();
            return true;
        });
    } else if (StderrSharesStdoutTerminal()) {
        previous = kit::SetHeadlessAlertFilter(WriteAlertBesideStdoutTerminal);
    }
    SwcView::LinkResult linkresult;
    {
        HeadlessPanel panel;
        if (progress) {
            panel.View().blockstarted = [&progress] { progress->BlockStarted(); };
        }
        action(panel.View());
        std::fflush(stdout);
        linkresult = panel.View().linkresult;
    }
    if (progress) {
        progress->EndLine();
    }
    kit::SetHeadlessAlertFilter(std::move(previous));
    return ExitStatusFor(linkresult);
}

// While it lives, SIGINT, SIGTERM and SIGHUP ask the upload to end after the frame on the wire
// (through interruptsignal) instead of killing the program mid-frame, with the port left as it was
// and the simulated copier's record lost. A write that was waiting goes on (SA_RESTART); the
// port's open, which can wait for another session of the simulated copier, ends at once.
class InterruptsEndTheUpload {
public:
    InterruptsEndTheUpload() {
        struct sigaction action {};
        action.sa_handler = [](int signal) {
            int none = 0;
            interruptsignal.compare_exchange_strong(none, signal);
        };
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &action, &fSaved[i]);
        }
        portdriver::WatchForInterrupt(&interruptsignal);
    }
    ~InterruptsEndTheUpload() {
        portdriver::WatchForInterrupt(nullptr);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &fSaved[i], nullptr);
        }
    }
    InterruptsEndTheUpload(const InterruptsEndTheUpload&) = delete;
    InterruptsEndTheUpload& operator=(const InterruptsEndTheUpload&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction fSaved[std::size(kSignals)]{};
};

int Transfer(const std::string& file, const std::string& map) {
    InterruptsEndTheUpload interrupts;
    entry_ref ref;
    get_ref_for_path(file.c_str(), &ref);  // an unusable path leaves it empty, as the panel would
    BPath resolved;
    BEntry(&ref, true).GetPath(&resolved);
    struct stat status;
    if (!map.empty() && resolved.Path() != nullptr && stat(resolved.Path(), &status) == 0 &&
        S_ISREG(status.st_mode) && HasCopierHeader(status.st_size)) {
        std::fprintf(stderr,
                     "dravlet-cli: --map is for an image without a copier header; %s has one, "
                     "which is sent as it is.\n",
                     file.c_str());
        return kExitUsage;
    }
    const int headermap = map.empty()      ? SwcView::kMapIdentified
                          : map == "hirom" ? SwcView::kMapHiRom
                                           : SwcView::kMapLoRom;
    const uint32_t total = resolved.Path() != nullptr ? BlocksToSend(resolved.Path()) : 0;
    return RunOnPanel(total, [&ref, headermap](SwcView& view) {
        view.imageref = ref;
        view.headermap = headermap;
        view.StartTransfer();
    });
}

// A stand-alone action leaves nothing on standard output; on a terminal the user learns it went.
void SayDone(int status, const char* done) {
    if (status == kExitDone && StderrIsTerminal()) {
        std::fprintf(stderr, "%s\n", done);
    }
}

void AddTransferOptions(CLI::App& transfer, int& status) {
    auto file = std::make_shared<std::string>();
    auto map = std::make_shared<std::string>();
    transfer.add_option("FILE", *file, "the image (its first part file, if it is split)")
        ->required();
    AddMapOption(transfer, *map);
    transfer.callback([&status, file, map] { status = Transfer(*file, *map); });
}

void AddUnlockOptions(CLI::App& unlock, int& status) {
    unlock.callback([&status] {
        status = RunOnPanel(0, [](SwcView& view) { view.Unlock(); });
        SayDone(status, "Unlock sent.");
    });
}

void AddRunCartOptions(CLI::App& runCart, int& status) {
    runCart.callback([&status] {
        status = RunOnPanel(0, [](SwcView& view) { view.RunCart(); });
        SayDone(status, "Run Cart sent.");
    });
}

}  // namespace

const Subcommand kTransferSubcommand = {
    "transfer",
    "Identify a Super NES image, upload it to the copier and start it. An image without a "
    "copier header goes up with one made from its identification.",
    AddTransferOptions};
const Subcommand kUnlockSubcommand = {"unlock", "Send the copier its unlock command.",
                                      AddUnlockOptions};
const Subcommand kRunCartSubcommand = {
    "run-cart", "Tell the copier to run the cartridge in its slot.", AddRunCartOptions};
