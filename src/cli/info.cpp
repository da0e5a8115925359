// dravlet-cli info: the window program's Information action for any number of image files, as text
// or as JSON Lines.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chips.h"
#include "commands.h"
#include "copierheader.h"
#include "identification.h"
#include "imagefile.h"
#include "imageverification.h"
#include "jsonline.h"
#include "standardoutput.h"
#include "verdict.h"

namespace {

// The reason an image could not be opened, in the system's words.
std::string OpenFailure(const Identification& identification) {
    return identification.openError != 0 ? std::strerror(identification.openError)
                                         : "it is not a regular file";
}

// The title as the panel shows it, without the spaces that pad it to its 21 bytes.
std::string TrimmedTitle(const Identification& identification) {
    std::string title = identification.report.labels[kTitleLine];
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

void PrintText(StandardOutput& out, const std::string& path, const Identification& identification) {
    out.Write("File: " + path + "\n");
    const std::string& console = identification.Console();
    out.Write(console);
    if (!identification.identified) {
        return;
    }
    if (console.empty() || console.back() != '\n') {
        out.Put('\n');
    }
    for (std::size_t line = 0; line < kPanelLineCount; ++line) {
        out.Write(kPanelCaptions[line]);
        out.Put(' ');
        out.Write(identification.report.labels[line]);
        out.Put('\n');
    }
    if (const char* chip = identification.cartridge.Chip()) {
        out.Write(ChipWarning(chip) + "\n");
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
    JsonReport() {
        for (std::size_t line = 0; line < kPanelLineCount; ++line) {
            fLabelKeys[line] = LabelKey(kPanelCaptions[line]);
        }
    }

    // With --verify, verdict is the image's; without it, or when the image could not be read
    // through for it, nullptr, and the object has no "verify". Nothing identified: the object
    // holds the path and the error message only.
    void Print(StandardOutput& out, const std::string& path, const Identification& identification,
               const Verdict* verdict) {
        fLine.Begin();
        fLine.Key("path");
        fLine.String(path);
        fLine.Key("console");
        fLine.String(identification.Console());
        if (identification.identified) {
            AddIdentified(identification);
        } else {
            fLine.Key("error");
            fLine.String(OpenFailure(identification));
        }
        if (verdict != nullptr) {
            AddVerdict(*verdict, identification.cartridge.h);
        }
        out.Write(fLine.End());
        out.Put('\n');
    }

private:
    void AddIdentified(const Identification& identification) {
        fLine.Key("labels");
        fLine.BeginObject();
        for (std::size_t line = 0; line < kPanelLineCount; ++line) {
            fLine.Key(fLabelKeys[line]);
            fLine.String(identification.report.labels[line]);
        }
        fLine.EndObject();
        const Cartridge& cartridge = identification.cartridge;
        const std::pair<const char*, long long> integers[] = {
            {"format", cartridge.format},   {"h", cartridge.h},
            {"kk", cartridge.kk},           {"hdrbase", cartridge.hdrbase},
            {"mbit", cartridge.mbit},       {"ramsize", cartridge.ramsize},
            {"country", cartridge.country}, {"maker", cartridge.maker},
            {"version", cartridge.version}};
        for (const auto& [key, value] : integers) {
            fLine.Key(key);
            fLine.Integer(value);
        }
        fLine.Key("filembit");
        fLine.Number(cartridge.filembit);
        fLine.Key("bytes");
        fLine.Integer(identification.length);
        fLine.Key("header");
        fLine.Bool(HasCopierHeader(identification.length));
        fLine.Key("map");
        fLine.String(cartridge.h == 1 ? "HiROM" : "LoROM");
        fLine.Key("title");
        fLine.String(TrimmedTitle(identification));
        fLine.Key("chip");
        if (const char* chip = cartridge.Chip()) {
            fLine.String(chip);
        } else {
            fLine.Null();
        }
    }

    void AddVerdict(const Verdict& verdict, int h) {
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

    std::array<std::string, kPanelLineCount> fLabelKeys;
    JsonLine fLine;
};

// One image, opened once: the identification and, with --verify, the verdict come from the same
// open file, whatever happens to its name meanwhile.
struct InfoResult {
    Identification identification;
    bool verified = false;
    Verdict verdict;
    std::string verifyError;
};

InfoResult Examine(const std::string& path, ImageVerifier* verifier) {
    InfoResult result;
    off_t length = 0;
    int error = 0;
    const FileDescriptor image = OpenImageFile(path.c_str(), length, error);
    if (!image.IsOpen()) {
        result.identification = NotOpened(path.c_str(), error);
        return result;
    }
    result.identification = IdentifyOpenImage(image.Get(), length);
    if (verifier != nullptr) {
        result.verified =
            verifier->VerifyOpen(image.Get(), length, result.verdict, result.verifyError);
    }
    return result;
}

int Identify(StandardOutput& out, const std::vector<std::string>& files, bool json, bool verify) {
    JsonReport jsonReport;
    std::unique_ptr<ImageVerifier> verifier = verify ? std::make_unique<ImageVerifier>() : nullptr;
    bool anyBad = false;
    int status = kExitDone;

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        const InfoResult result = Examine(path, verifier.get());
        const Identification& identification = result.identification;

        if (!identification.identified) {
            status = kExitImageNotOpened;
            std::fprintf(stderr,
                         "dravlet-cli info: \"%s\" could not be opened as an image: %s; give a "
                         "readable regular file\n",
                         path.c_str(), OpenFailure(identification).c_str());
        } else if (identification.shortImage) {
            std::fprintf(stderr, "dravlet-cli info: %s: %s\n", path.c_str(), kShortImageNotice);
        }
        const Verdict* verified = nullptr;
        if (verifier != nullptr && identification.identified) {
            if (result.verified) {
                verified = &result.verdict;
                anyBad = anyBad || !verified->good;
            } else {
                status = kExitImageNotOpened;
                std::fprintf(stderr,
                             "dravlet-cli info: \"%s\" could not be read for --verify: %s\n",
                             path.c_str(), result.verifyError.c_str());
            }
        }
        if (json) {
            jsonReport.Print(out, path, identification, verified);
        } else {
            if (i > 0) {
                out.Put('\n');
            }
            PrintText(out, path, identification);
            if (verified != nullptr) {
                out.Write(VerdictText(*verified, PanelMap(identification.cartridge.h)));
            }
        }
    }
    out.Flush();
    // A file that could not be read at all weighs more than a bad checksum found in another.
    if (status == kExitDone && anyBad) {
        status = kExitBadChecksum;
    }
    return status;
}

void AddInfoOptions(CLI::App& info, Run& run) {
    // Made only when the help is shown, as most runs never show it.
    info.footer([] {
        return std::string(
                   "For each FILE, in order, the text form prints a line \"File: FILE\", the "
                   "identification's console report (banner, region line, copier line, multi-file "
                   "markers) "
                   "exactly as the window program prints it, ends it with a newline if it lacks "
                   "one, then "
                   "the nine panel lines \"<caption> <value>\" from Format: to Intro/Trainer: and, "
                   "when the "
                   "image needs a chip the copier does not have (Super FX, SA-1, DSP, ...), a line "
                   "that "
                   "says so; a blank line separates files.\n"
                   "--json prints one JSON object per line instead, with the keys \"path\", "
                   "\"console\" "
                   "(the console report), \"labels\" (the nine values by caption: \"Format\", "
                   "\"Title\", "
                   "\"Size\", \"Version\", \"Country\", \"Maker\", \"Battery Ram\", \"High-Rom\", "
                   "\"Intro/Trainer\") and the decoded integers \"format\", \"h\", \"kk\", "
                   "\"hdrbase\", "
                   "\"mbit\", \"ramsize\", \"country\", \"maker\", \"version\", the number "
                   "\"filembit\", "
                   "\"bytes\" (the file's length), \"header\" (true when the length shows a copier "
                   "header), "
                   "\"map\" (\"LoROM\" or \"HiROM\", the panel's reading), \"title\" (without the "
                   "spaces "
                   "that pad it) and \"chip\" (the chip the image needs, or null).\n"
                   "A FILE that cannot be opened, or is not a regular file (a directory, a FIFO), "
                   "gets the "
                   "\"Velk Error\" message on standard output (in --json, an object with \"path\", "
                   "\"console\" and \"error\", the system's reason) and a note with the reason on "
                   "standard "
                   "error; the other files are still identified and the exit status is 1. An image "
                   "of less "
                   "than .25 Mbit is still identified; its notice, with its name, goes to standard "
                   "error.\n"
                   "--verify adds, after each identified file's panel lines, a second opinion read "
                   "from the "
                   "whole file: \"Checksum: good (0xNNNN)\" or \"Checksum: bad (stored 0xNNNN, "
                   "complement "
                   "0xNNNN, computed 0xNNNN)\" (the 16-bit sum of the ROM data, the copier header "
                   "left out, "
                   "mirrored up to the next power of two, against the pair stored in the internal "
                   "header), "
                   "\"Map: LoROM|HiROM|ExHiROM (scored)\" (the header place that looks most like a "
                   "real "
                   "header) and, when the panel's reading names another map, \"The panel's reading "
                   "(...) "
                   "differs: the data looks like ....\". In --json the same is the object "
                   "\"verify\" with "
                   "\"stored\", \"complement\", \"computed\", \"good\", \"map\" and \"agrees\" "
                   "(the scored "
                   "map is the panel's). A file that cannot be read through for it gets a note on "
                   "standard "
                   "error and no verdict (no \"verify\").\n") +
               ExitStatusText(
                   {kExitDone, kExitImageNotOpened, kExitUsage, kExitBadChecksum, kExitWriteError});
    });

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
    info.callback([files, json, verify, &run] {
        run.status = Identify(run.out, files->results(), *json, *verify);
    });
}

}  // namespace

const Subcommand kInfoSubcommand = {
    "info",
    "Identify Super NES cartridge images, as the window's Information button does, and print "
    "each report.",
    AddInfoOptions};
