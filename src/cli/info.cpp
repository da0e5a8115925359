// dravlet-cli info: the window program's Information action for any number of image files, as text
// or as JSON Lines.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands.h"
#include "identification.h"
#include "imageverification.h"
#include "jsonline.h"
#include "panel.h"
#include "stdoutcapture.h"
#include "verdict.h"

namespace {

// An image that cannot be opened has its message on standard output as ever, but no alert: the
// file is reported as not opened and the remaining files are still identified.
void SkipTheAlert(int) {}

// Replaces the identification's ending for an image it cannot open while it lives.
class NoAlertForUnopenedImages {
public:
    NoAlertForUnopenedImages() : fSaved(velk_fatal_exit) { velk_fatal_exit = SkipTheAlert; }
    ~NoAlertForUnopenedImages() { velk_fatal_exit = fSaved; }

    NoAlertForUnopenedImages(const NoAlertForUnopenedImages&) = delete;
    NoAlertForUnopenedImages& operator=(const NoAlertForUnopenedImages&) = delete;

private:
    void (*fSaved)(int);
};

// One value label of the panel with the caption beside it.
struct PanelLine {
    BStringView* caption;
    BStringView* value;
};

std::array<PanelLine, 9> PanelLines(SwcView& view) {
    return {{
        {view.sview1, view.sview12},
        {view.sview2, view.sview13},
        {view.sview3, view.sview14},
        {view.sview4, view.sview15},
        {view.sview5, view.sview16},
        {view.sview6, view.sview17},
        {view.sview7, view.sview18},
        {view.sview8, view.sview19},
        {view.sview9, view.sview20},
    }};
}

void WriteStdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintText(SwcView& view, const std::string& console, bool identified) {
    WriteStdout(console);
    if (!identified) {
        return;
    }
    if (console.empty() || console.back() != '\n') {
        std::fputc('\n', stdout);
    }
    for (const PanelLine& line : PanelLines(view)) {
        std::printf("%s %s\n", line.caption->Text(), line.value->Text());
    }
}

// The label's key is its caption without the colon.
std::string LabelKey(const char* caption) {
    std::string key = caption;
    if (!key.empty() && key.back() == ':') {
        key.pop_back();
    }
    return key;
}

// The JSON Lines form, one object a file with its keys always in the same order. Each line is
// written straight into one buffer that serves the whole batch.
class JsonReport {
public:
    explicit JsonReport(SwcView& view) : fView(view) {
        const std::array<PanelLine, 9> lines = PanelLines(fView);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            fLabelKeys[i] = LabelKey(lines[i].caption->Text());
        }
    }

    // With --verify, verdict is the image's; without it, or when the image could not be read
    // through for it, nullptr, and the object has no "verify".
    void PrintIdentified(const std::string& path, const std::string& console,
                         const Verdict* verdict) {
        fLine.Begin();
        fLine.Key("path");
        fLine.String(path);
        fLine.Key("console");
        fLine.String(console);
        fLine.Key("labels");
        fLine.BeginObject();
        const std::array<PanelLine, 9> lines = PanelLines(fView);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            fLine.Key(fLabelKeys[i]);
            fLine.String(lines[i].value->Text());
        }
        fLine.EndObject();
        const Cartridge& cartridge = LastIdentification();
        const std::pair<const char*, long long> integers[] = {{"format", fView.format},
                                                              {"h", h},
                                                              {"kk", kk},
                                                              {"hdrbase", cartridge.hdrbase},
                                                              {"mbit", cartridge.mbit},
                                                              {"ramsize", ramsize},
                                                              {"country", cartridge.country},
                                                              {"maker", cartridge.maker},
                                                              {"version", cartridge.version}};
        for (const auto& [key, value] : integers) {
            fLine.Key(key);
            fLine.Integer(value);
        }
        fLine.Key("filembit");
        fLine.Number(cartridge.filembit);
        if (verdict != nullptr) {
            AddVerdict(*verdict);
        }
        Print();
    }

    // Nothing was identified: the object holds the path and the error message only.
    void PrintNotOpened(const std::string& path, const std::string& console) {
        fLine.Begin();
        fLine.Key("path");
        fLine.String(path);
        fLine.Key("console");
        fLine.String(console);
        Print();
    }

private:
    void AddVerdict(const Verdict& verdict) {
        fLine.Key("verify");
        fLine.BeginObject();
        fLine.Key("stored");
        fLine.Integer(verdict.stored);
        fLine.Key("complement");
        fLine.Integer(verdict.complement);
        fLine.Key("computed");
        fLine.Integer(verdict.computed);
        fLine.Key("good");
        fLine.Bool(verdict.good);
        fLine.Key("map");
        fLine.String(MapName(verdict.map));
        fLine.Key("agrees");
        fLine.Bool(verdict.map == PanelMap(h));
        fLine.EndObject();
    }

    void Print() {
        WriteStdout(fLine.End());
        std::fputc('\n', stdout);
    }

    SwcView& fView;
    std::array<std::string, 9> fLabelKeys;
    JsonLine fLine;
};

// The verdict on an identified image for --verify, or nullptr with a note on standard error when
// the file cannot be read through again (it went away, or changed, since the identification).
const Verdict* VerifyIdentified(ImageVerifier& verifier, const std::string& path,
                                Verdict& verdict) {
    std::string error;
    if (verifier.Verify(path.c_str(), verdict, error)) {
        return &verdict;
    }
    std::fprintf(stderr, "dravlet-cli info: \"%s\" could not be read for --verify: %s\n",
                 path.c_str(), error.c_str());
    return nullptr;
}

int Identify(const std::vector<std::string>& files, bool json, bool verify) {
    HeadlessPanel panel;
    SwcView& view = panel.View();
    JsonReport jsonReport(view);
    std::unique_ptr<ImageVerifier> verifier = verify ? std::make_unique<ImageVerifier>() : nullptr;
    bool anyBad = false;
    StdoutCapture capture;
    NoAlertForUnopenedImages noAlerts;
    int status = kExitDone;

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        capture.Start();
        view.getcinfo(path.c_str());
        const std::string console = capture.Stop();
        const bool identified = view.identified;

        if (!identified) {
            status = kExitImageNotOpened;
            std::fprintf(stderr,
                         "dravlet-cli info: \"%s\" could not be opened as an image; give a "
                         "readable regular file\n",
                         path.c_str());
        }
        Verdict verdict;
        const Verdict* verified = nullptr;
        if (verifier != nullptr && identified) {
            verified = VerifyIdentified(*verifier, path, verdict);
            if (verified == nullptr) {
                status = kExitImageNotOpened;
            }
            anyBad = anyBad || (verified != nullptr && !verified->good);
        }
        if (json && identified) {
            jsonReport.PrintIdentified(path, console, verified);
        } else if (json) {
            jsonReport.PrintNotOpened(path, console);
        } else {
            if (i > 0) {
                std::fputc('\n', stdout);
            }
            PrintText(view, console, identified);
            if (verified != nullptr) {
                WriteStdout(VerdictText(*verified, PanelMap(h)));
            }
        }
    }
    std::fflush(stdout);
    // A file that could not be read at all weighs more than a bad checksum found in another.
    if (status == kExitDone && anyBad) {
        status = kExitBadChecksum;
    }
    return status;
}

void AddInfoOptions(CLI::App& info, int& status) {
    info.footer(
        "For each FILE, in order, the text form prints the identification's console report "
        "(banner, region line, copier line, multi-file markers) exactly as the window program "
        "prints it, ends it with a newline if it lacks one, then the nine panel lines "
        "\"<caption> <value>\" from Format: to Intro/Trainer:; a blank line separates files.\n"
        "--json prints one JSON object per line instead, with the keys \"path\", \"console\" "
        "(the console report), \"labels\" (the nine values by caption: \"Format\", \"Title\", "
        "\"Size\", \"Version\", \"Country\", \"Maker\", \"Battery Ram\", \"High-Rom\", "
        "\"Intro/Trainer\") and the decoded integers \"format\", \"h\", \"kk\", \"hdrbase\", "
        "\"mbit\", \"ramsize\", \"country\", \"maker\", \"version\" and the number \"filembit\".\n"
        "A FILE that cannot be opened, or is not a regular file (a directory, a FIFO), gets the "
        "\"Velk Error\" message on standard output (in --json, an object with \"path\" and "
        "\"console\" only) and a note on standard error; the other files are still identified "
        "and the exit status is 1. An image of less than .25 Mbit is still identified; its "
        "notice goes to standard error.\n"
        "--verify adds, after each identified file's panel lines, a second opinion read from the "
        "whole file: \"Checksum: good (0xNNNN)\" or \"Checksum: bad (stored 0xNNNN, complement "
        "0xNNNN, computed 0xNNNN)\" (the 16-bit sum of the ROM data, the copier header left out, "
        "mirrored up to the next power of two, against the pair stored in the internal header), "
        "\"Map: LoROM|HiROM|ExHiROM (scored)\" (the header place that looks most like a real "
        "header) and, when the panel's reading names another map, \"The panel's reading (...) "
        "differs: the data looks like ....\". In --json the same is the object \"verify\" with "
        "\"stored\", \"complement\", \"computed\", \"good\", \"map\" and \"agrees\" (the scored "
        "map is the panel's). A file that cannot be read through for it gets a note on standard "
        "error and no verdict (no \"verify\").\n"
        "Exit status: 0 all identified (and with --verify, every checksum good); 1 a file could "
        "not be opened or read; 2 usage; 6 with --verify, a checksum was bad (1 goes before 6); 8 "
        "a write to standard output failed.");

    auto json = std::make_shared<bool>(false);
    auto verify = std::make_shared<bool>(false);
    info.add_flag("--json", *json, "Print JSON Lines, one object per file");
    info.add_flag("--verify", *verify,
                  "Also compute each image's checksum and score its map (exit status 6 when a "
                  "checksum is bad)");
    // The names are taken from the option's own results: a batch of thousands of files would
    // spend more on copying them into a vector of its own than on identifying a few of them.
    CLI::Option* files = info.add_option("FILE", "Image files to identify")
                             ->required()
                             ->expected(CLI::detail::expected_max_vector_size)
                             ->type_name("TEXT");
    info.callback(
        [files, json, verify, &status] { status = Identify(files->results(), *json, *verify); });
}

}  // namespace

const Subcommand kInfoSubcommand = {
    "info",
    "Identify Super NES cartridge images, as the window's Information button does, and print "
    "each report.",
    AddInfoOptions};
