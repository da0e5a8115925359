// dravlet-cli check --dat DAT... PATH...: a collection audited against its DATs, as collectors
// audit one: each image found and each game of the DATs in one of five states (have, misnamed,
// unknown, bad, missing), as text, JSON Lines or CSV; with --fixdat, a DAT of what is missing.
#include <CLI/CLI.hpp>

#include <array>
#include <ctime>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "collectionaudit.h"
#include "commands.h"
#include "fixdat.h"
#include "infotally.h"
#include "jsonline.h"
#include "patchoutput.h"
#include "refusal.h"
#include "standardoutput.h"

namespace {

// Filled by the command line parser and only read afterwards; an empty only means every state, an
// empty fixdat means that none is written.
struct CheckOptions {
    std::vector<std::string> dats;
    std::vector<std::string> paths;
    std::string only;
    bool json = false;
    bool csv = false;
    std::string fixdat;
    bool force = false;
};

using StateSet = std::array<bool, kAuditStateCount>;

// The state's place in StateSet and in the report's counts, so the states have to number 0 to
// kAuditStateCount - 1.
std::size_t Index(AuditState state) {
    return static_cast<std::size_t>(state);
}

// --only's comma-separated states; false, with the word, for one that is none.
bool ParseStates(const std::string& text, StateSet& states, std::string& wrong) {
    if (text.empty()) {
        states.fill(true);
        return true;
    }
    // From here only named states are shown: "missing,bad" sets two entries, and a state named
    // twice changes nothing. On a wrong word the set is left half filled, and the caller must not
    // use it.
    states.fill(false);
    std::istringstream words(text);
    std::string word;
    while (std::getline(words, word, ',')) {
        const std::optional<AuditState> state = AuditStateNamed(word);
        if (!state) {
            wrong = word;
            return false;
        }
        states[Index(*state)] = true;
    }
    return true;
}

// A field as RFC 4180 writes it: quoted, its quotes doubled, where it holds a comma, a quote or
// a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Only the quote needs doubling, as commas and line breaks stand for themselves inside
        // quotes: a,"b" becomes "a,""b""".
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// "misnamed  roms/alpha.sfc -> Alpha (USA)": the state in a column of its own, so that lines can
// be sorted and grepped by it.
std::string TextLine(const AuditLine& line) {
    std::string text = AuditStateName(line.state);
    // Pads the name to ten columns: "have" gets six spaces, "misnamed" two. A name of more than
    // ten characters would wrap the unsigned difference and make append throw, so a longer state
    // name needs a wider column.
    text.append(10 - text.size(), ' ');
    switch (line.state) {
        case AuditState::kHave:
        case AuditState::kUnknown:
            return text + line.path + "\n";
        case AuditState::kMisnamed:
            return text + line.path + " -> " + line.game + "\n";
        case AuditState::kBad:
            return text + line.path + " (named as " + line.game + ", but the data differs)\n";
        // A missing game has no image and so no path; its line is built after the switch from the
        // game's name alone.
        case AuditState::kMissing:
            break;
    }
    return text + line.game + "\n";
}

// Counts the audit's lines and writes those asked for in the chosen form. Add is called for each
// line, then Finish once; Differs is meaningful only after the last Add. The output and the
// options are held by reference and must outlive the report.
class CheckReport {
public:
    CheckReport(StandardOutput& out, const CheckOptions& options, const StateSet& shown)
        : fOut(out), fOptions(options), fShown(shown) {
        // Written at construction, so that an audit without a single line still gives a CSV with
        // its header.
        if (fOptions.csv) {
            fOut.Write("state,path,game,rom,dat,matched_by\r\n");
        }
    }

    void Add(const AuditLine& line) {
        // Counted before the filter, so that --only changes neither the summary nor the exit
        // status.
        ++fCounts[Index(line.state)];
        if (!fShown[Index(line.state)]) {
            return;
        }
        if (fOptions.json) {
            WriteJson(line);
        } else if (fOptions.csv) {
            fOut.Write(CsvField(AuditStateName(line.state)) + "," + CsvField(line.path) + "," +
                       CsvField(line.game) + "," + CsvField(line.rom) + "," +
                       CsvField(line.datFile) + "," + CsvField(line.matchedBy) + "\r\n");
        } else {
            fOut.Write(TextLine(line));
        }
    }

    // "12 have, 3 misnamed, 1 unknown, 0 bad, 4 missing", after the lines of the text form.
    void Finish() {
        // A summary would be no record of the JSON or CSV form and would break a program that
        // reads it.
        if (fOptions.json || fOptions.csv) {
            return;
        }
        std::string summary;
        for (std::size_t i = 0; i < kAuditStateCount; ++i) {
            summary += (i == 0 ? "" : ", ") + WithThousands(fCounts[i]) + " " +
                       AuditStateName(static_cast<AuditState>(i));
        }
        fOut.Write("\n" + summary + "\n");
    }

    // A misnamed image does not count, as its data is there under another name: 12 have and 3
    // misnamed give false, one unknown more gives true.
    bool Differs() const {
        return fCounts[Index(AuditState::kMissing)] + fCounts[Index(AuditState::kBad)] +
                   fCounts[Index(AuditState::kUnknown)] >
               0;
    }

private:
    // Writes null for an empty value, so that a reader can tell a field that does not apply, such
    // as the path of a missing game, without comparing strings.
    void Text(const char* key, const std::string& value) {
        fJson.Key(key);
        if (value.empty()) {
            fJson.Null();
        } else {
            fJson.String(value);
        }
    }

    void WriteJson(const AuditLine& line) {
        fJson.Begin();
        fJson.Key("state");
        fJson.String(AuditStateName(line.state));
        Text("path", line.path);
        fJson.Key("member");
        fJson.Bool(line.member);
        Text("game", line.game);
        Text("rom", line.rom);
        Text("dat", line.datFile);
        Text("matched_by", line.matchedBy);
        // End gives only a view, which is copied into a string here to add the newline that closes
        // the record.
        const std::string_view text = fJson.End();
        fOut.Write(std::string(text) + "\n");
    }

    StandardOutput& fOut;
    const CheckOptions& fOptions;
    StateSet fShown;
    std::array<std::size_t, kAuditStateCount> fCounts{};
    JsonLine fJson;
};

// The local date as year, month and day: ten characters and the closing zero, which fit in the 16.
// Empty when the local time cannot be had.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    struct tm local;
    char date[16] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    }
    return date;
}

int Check(StandardOutput& out, const CheckOptions& options) {
    StateSet shown;
    std::string wrong;
    // Checked before any DAT is loaded, so that a mistyped state is told at once.
    if (!ParseStates(options.only, shown, wrong)) {
        return Refuse(kExitUsage, "check --only: \"" + wrong +
                                      "\" is no state; give some of have, misnamed, unknown, "
                                      "bad, missing, separated by commas.");
    }
    CollectionAudit audit;
    if (!audit.LoadDats(options.dats, "check")) {
        return kExitUsage;
    }
    // Made only after the DATs have loaded, because its constructor may already write the CSV
    // header, which a refused run should not print.
    CheckReport report(out, options, shown);
    audit.Walk(options.paths, [&](const AuditLine& line) { report.Add(line); });
    // Asked only after the walk, since a game is missing when no image walked has turned out to be
    // it. The list serves both the report's lines and the fixdat.
    const std::vector<const DatGame*> missing = audit.Missing();
    for (const DatGame* game : missing) {
        // Path, ROM and matched_by stay unset: the line stands for a whole game, not for an image.
        AuditLine line;
        line.state = AuditState::kMissing;
        line.game = game->name;
        line.datFile = game->datFile;
        report.Add(line);
    }
    report.Finish();
    // Sends the report out before the fixdat is written and its note goes to standard error.
    out.Flush();
    int status = kExitDone;
    if (!options.fixdat.empty()) {
        // Takes the whole missing list whatever --only shows. With nothing missing the file is
        // still written, and the note says "0 missing games".
        const std::string text = FixdatText(missing, options.dats, Today());
        status = WriteMadeFile(
            options.fixdat, options.force, options.dats,
            std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        if (status == kExitDone) {
            // Goes to standard error, so that standard output holds nothing but the report.
            io::WriteStderr("dravlet-cli check: wrote " + options.fixdat + " (" +
                            WithThousands(missing.size()) +
                            (missing.size() == 1 ? " missing game).\n" : " missing games).\n"));
        }
    }
    // The order of these returns is the order of precedence: something unread comes first, then a
    // fixdat that failed, then a collection that differs. With one unreadable image and two
    // missing games the status is kExitImageNotOpened, though the fixdat has been written by then.
    if (audit.NotRead() > 0) {
        return kExitImageNotOpened;
    }
    if (status != kExitDone) {
        return status;
    }
    return report.Differs() ? kExitCollectionDiffers : kExitDone;
}

constexpr const char* kCheckDetails =
    "Every PATH is an image file, \"ARCHIVE:MEMBER\", an archive (each image inside it) or a "
    "folder, walked as info -r walks one. Each image is matched against the DATs as info --dat "
    "matches it (by its data's SHA-1 where the DAT lists one, else by size and CRC32, as the data "
    "without and then with the copier header) and gets one line with its state: \"have\" (the "
    "data is a game's and the file has its name: the file's or member's name without its "
    "extension is the ROM's name without its own, or the game's), \"misnamed\" (the data is a "
    "game's, the name is not), \"unknown\" (no game has this data) or \"bad\" (the name is a "
    "game's, the data is not). Then each game of the DATs that no image is gets a line "
    "\"missing\" (a game whose name only a bad image has among them); ROMs the DAT marks as never "
    "dumped are never matched and never missing. The text form ends with the line \"12 have, 3 "
    "misnamed, 1 unknown, 0 bad, 4 missing\".\n"
    "--only STATES (a comma-separated list, such as missing,bad) shows only the lines of those "
    "states; the summary still counts all. --json prints one object a line with \"state\", "
    "\"path\", \"member\" (true inside an archive), \"game\", \"rom\", \"dat\" and \"matched_by\" "
    "(null where there is none); --csv the same as RFC 4180 CSV with a header row.\n"
    "--fixdat OUT writes the missing games, with their ROMs as the DAT lists them, as a Logiqx "
    "XML DAT whose header names the source DATs and the date; it is written beside OUT and put in "
    "place whole, and an existing OUT is replaced only with --force.\n"
    "The exit status is 14 when anything is missing, bad or unknown, 1 (before it) when something "
    "could not be read.\n";

// Has to cover what Check returns, including the statuses it passes on from WriteMadeFile; a new
// return there needs its entry here.
constexpr ExitStatus kCheckStatuses[] = {kExitDone,         kExitImageNotOpened,
                                         kExitUsage,        kExitWriteError,
                                         kExitOutputFailed, kExitCollectionDiffers};

void AddCheckOptions(CLI::App& command, Run& run) {
    // Shared with the callback below, because the parser fills these fields and runs the callback
    // after this function has returned. run is captured by reference and must live as long as the
    // command.
    auto options = std::make_shared<CheckOptions>();
    // An option bound to a vector would otherwise take the words after it too: in "--dat A.DAT
    // ROMS/" the folder would be read as a second DAT. Each further DAT needs its own --dat.
    command.add_option("--dat", options->dats, "the DAT to check against; again for more")
        ->type_name("DAT")
        ->required()
        ->allow_extra_args(false);
    command.add_option("--only", options->only, "show only these states, as missing,bad")
        ->type_name("STATES");
    CLI::Option* json = command.add_flag("--json", options->json, "print JSON Lines");
    // The parser refuses --json and --csv together, so the report can test one before the other
    // without hiding a conflict.
    command.add_flag("--csv", options->csv, "print CSV with a header row")->excludes(json);
    command.add_option("--fixdat", options->fixdat, "write the missing games as a DAT")
        ->type_name("OUT");
    command.add_flag("-f,--force", options->force, "replace the fixdat OUT if it exists");
    command.add_option("PATH", options->paths, "images, ARCHIVE:MEMBER, archives, folders")
        ->required();
    command.callback([&run, options] { run.status = Check(run.out, *options); });
}

}  // namespace

// The fields are given by position and must keep the order in which Subcommand declares them.
const Subcommand kCheckSubcommand = {
    "check",
    "Check a collection against its DATs: each image and each game as have, misnamed, unknown, "
    "bad or missing, with a summary; as text, JSON Lines or CSV, and a fixdat of what is missing.",
    AddCheckOptions,
    {{"dravlet-cli check --dat SNES.DAT ROMS/",
      "Check every image under ROMS against a DAT, and list the games it lacks."},
     {"dravlet-cli check --dat SNES.DAT --only missing --fixdat MISSING.DAT ROMS/",
      "List only the missing games, and write them as a DAT of their own."}},
    kCheckDetails,
    kCheckStatuses};
