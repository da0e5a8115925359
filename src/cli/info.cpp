// dravlet-cli info: the window program's Information action for any number of image files, as text
// or as JSON Lines.
#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands.h"
#include "identification.h"
#include "panel.h"
#include "stdoutcapture.h"

namespace {

// Thrown in place of the identification's ending of the process when an image cannot be opened,
// so that the remaining files are still identified. Caught around each identification; the only
// exception this program uses.
struct ImageNotOpened {};

void ThrowImageNotOpened(int) {
    throw ImageNotOpened{};
}

// Replaces the identification's process ending while it lives.
class FatalExitAsException {
public:
    FatalExitAsException() : fSaved(velk_fatal_exit) { velk_fatal_exit = ThrowImageNotOpened; }
    ~FatalExitAsException() { velk_fatal_exit = fSaved; }

    FatalExitAsException(const FatalExitAsException&) = delete;
    FatalExitAsException& operator=(const FatalExitAsException&) = delete;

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

void WriteStdout(const std::string& text) {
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

// The JSON Lines form. The object of an identified file is made once, with its keys in their
// order, and each file then only rewrites the values in place: no key is looked up, and no value
// is made anew, for each of the files of a batch. The object's shape never changes after it is
// made, so the places of its values stay valid.
class JsonReport {
public:
    explicit JsonReport(SwcView& view) : fView(view) {
        fReport["path"] = "";
        fReport["console"] = "";
        for (const PanelLine& line : PanelLines(fView)) {
            fReport["labels"][LabelKey(line.caption->Text())] = "";
        }
        for (const char* key : kIntegerKeys) {
            fReport[key] = 0;
        }
        fReport["filembit"] = 0.0;

        // Every key is in place: from here on the values stay where they are.
        fPath = &fReport["path"].get_ref<std::string&>();
        fConsole = &fReport["console"].get_ref<std::string&>();
        std::size_t i = 0;
        for (nlohmann::ordered_json& label : fReport["labels"]) {
            fLabels[i++] = &label.get_ref<std::string&>();
        }
        i = 0;
        for (const char* key : kIntegerKeys) {
            fIntegers[i++] = &fReport[key].get_ref<Integer&>();
        }
        fFilembit = &fReport["filembit"].get_ref<nlohmann::ordered_json::number_float_t&>();
    }

    void PrintIdentified(const std::string& path, const std::string& console) {
        *fPath = path;
        *fConsole = console;
        const std::array<PanelLine, 9> lines = PanelLines(fView);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            *fLabels[i] = lines[i].value->Text();
        }
        const Cartridge& cartridge = LastIdentification();
        // In the order of kIntegerKeys.
        const Integer integers[] = {fView.format,
                                    h,
                                    kk,
                                    cartridge.hdrbase,
                                    cartridge.mbit,
                                    ramsize,
                                    cartridge.country,
                                    cartridge.maker,
                                    cartridge.version};
        static_assert(std::size(integers) == std::size(kIntegerKeys));
        for (std::size_t j = 0; j < std::size(integers); ++j) {
            *fIntegers[j] = integers[j];
        }
        *fFilembit = cartridge.filembit;
        Print(fReport);
    }

    // Nothing was identified: the object holds the path and the error message only.
    void PrintNotOpened(const std::string& path, const std::string& console) {
        Print({{"path", path}, {"console", console}});
    }

private:
    using Integer = nlohmann::ordered_json::number_integer_t;
    static constexpr const char* kIntegerKeys[] = {"format",  "h",       "kk",    "hdrbase", "mbit",
                                                   "ramsize", "country", "maker", "version"};

    static void Print(const nlohmann::ordered_json& report) {
        // A path is any bytes; what is not UTF-8 shows as U+FFFD rather than failing the report.
        WriteStdout(report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        std::fputc('\n', stdout);
    }

    SwcView& fView;
    nlohmann::ordered_json fReport;
    std::string* fPath = nullptr;
    std::string* fConsole = nullptr;
    std::array<std::string*, 9> fLabels{};
    std::array<Integer*, std::size(kIntegerKeys)> fIntegers{};
    nlohmann::ordered_json::number_float_t* fFilembit = nullptr;
};

int Identify(const std::vector<std::string>& files, bool json) {
    HeadlessPanel panel;
    SwcView& view = panel.View();
    JsonReport jsonReport(view);
    StdoutCapture capture;
    FatalExitAsException fatalExit;
    int status = kExitDone;

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        bool identified = true;
        capture.Start();
        try {
            view.getcinfo(path.c_str());
        } catch (const ImageNotOpened&) {
            identified = false;
        }
        const std::string console = capture.Stop();

        if (!identified) {
            status = kExitImageNotOpened;
            std::fprintf(stderr,
                         "dravlet-cli info: \"%s\" could not be opened as an image; give a "
                         "readable regular file\n",
                         path.c_str());
        }
        if (json && identified) {
            jsonReport.PrintIdentified(path, console);
        } else if (json) {
            jsonReport.PrintNotOpened(path, console);
        } else {
            if (i > 0) {
                std::fputc('\n', stdout);
            }
            PrintText(view, console, identified);
        }
    }
    std::fflush(stdout);
    return status;
}

}  // namespace

void AddInfoCommand(CLI::App& app, int& status) {
    CLI::App* info = app.add_subcommand(
        "info",
        "Identify Super NES cartridge images, as the window's Information button does, and print "
        "each report.");
    info->footer(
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
        "Exit status: 0 all identified; 1 a file could not be opened; 2 usage; 8 a write to "
        "standard output failed.");

    auto files = std::make_shared<std::vector<std::string>>();
    auto json = std::make_shared<bool>(false);
    info->add_flag("--json", *json, "Print JSON Lines, one object per file");
    info->add_option("FILE", *files, "Image files to identify")->required();
    info->callback([files, json, &status] { status = Identify(*files, *json); });
}
