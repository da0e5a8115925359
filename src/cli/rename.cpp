// dravlet-cli rename --dat DAT PATH...: the loose files whose data is a game's but whose name is
// not, renamed to the game's name within their folder; shown as a plan, done with --apply, and
// journalled beside the files so that rename --undo JOURNAL puts each back.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collectionaudit.h"
#include "commands.h"
#include "filedescriptor.h"
#include "filesystemcalls.h"
#include "fullio.h"
#include "jsonline.h"
#include "refusal.h"
#include "standardoutput.h"

namespace {

// What the command line asked for. A non-empty undo picks the undo mode, which Rename refuses to
// mix with dats, paths or apply; without it, dats and paths must each hold something.
struct RenameOptions {
    std::vector<std::string> dats;
    std::vector<std::string> paths;
    bool apply = false;
    bool datExtension = false;
    std::string undo;
};

// One file's rename within its folder.
struct PlannedRename {
    std::string from;  // as the walk showed it
    // The last part of from. The calls that look at the file or rename it use this name within the
    // open folder, while from is for what is shown.
    std::string fromName;
    std::string toName;
};

// "ROMS/a.sfc" gives "ROMS", "a.sfc" gives "." and "/a.sfc" gives "/". In the last case the text
// before the slash is empty, which could not be opened as a folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The other half of FolderOf: "ROMS/a.sfc" gives "a.sfc", and a path without a slash is its own
// last part.
std::string LastPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".sfc" of "Game.sfc"; "" where the name has none.
std::string Extension(const std::string& name) {
    // Only the last dot counts, so "Game (v1.1).sfc" gives ".sfc". A name whose only dot comes
    // first, such as ".hidden", has no extension.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

// A DAT's name is taken as a file's name only where it stays in its folder and shows as it is.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character; unsigned, it is 195 and allowed.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// The local time in the form given, or "" when it cannot be worked out. The journal's form makes
// 15 characters, which fit in the 32 with the closing NUL.
std::string Now(const char* format) {
    const std::time_t now = std::time(nullptr);
    struct tm local;
    char text[32] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, format, &local);
    }
    return text;
}

// The parts are views, so their strings must live until the call returns, as temporaries written
// in the call do. NUL bytes within a part are kept, which RenameKey needs.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// A symbolic link counts as itself, so one that points nowhere still takes its name. Any failure
// to look reads as a free name; what stops an overwrite is RENAME_NOREPLACE at the rename itself.
bool Exists(int folder, const std::string& name) {
    struct stat status;
    return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The journal of one folder's renames: a line for each, written and on the disk before the
// rename is made, so that whatever stops the run, every file is under one of the two names the
// journal gives it.
class Journal {
public:
    // Creates .dravlet-rename-DATE.log in the folder, never over another.
    bool Create(int folder, const std::string& folderPath, std::string& reason) {
        const std::string stamp = Now("%Y%m%d-%H%M%S");
        std::string name;
        // Runs within one second get the same stamp, so a taken name is followed by -2, -3 and so
        // on up to -99. Only EEXIST is worth another try, since another name does not cure other
        // errors.
        for (int attempt = 1; attempt < 100; ++attempt) {
            name = ".dravlet-rename-" + stamp +
                   (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".log";
            // O_EXCL makes the test and the creation one step, so an earlier journal is never
            // opened or added to.
            fFile.Reset(
                openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            if (fFile.IsOpen() || errno != EEXIST) {
                break;
            }
        }
        // Taken before the path is put together, since that may change errno.
        const int error = errno;
        fPath = folderPath + "/" + name;
        if (!fFile.IsOpen()) {
            reason = "cannot make the journal " + fPath + ": " + std::strerror(error);
            return false;
        }
        return true;
    }

    // A line {"from": ..., "to": ..., "device": ..., "inode": ...}, or with "failed": why.
    bool Record(const std::string& from, const std::string& to, const struct stat& file,
                const std::string& failed, std::string& reason) {
        fLine.Begin();
        fLine.Key("from");
        fLine.String(from);
        fLine.Key("to");
        fLine.String(to);
        fLine.Key("device");
        fLine.Integer(static_cast<long long>(file.st_dev));
        fLine.Key("inode");
        fLine.Integer(static_cast<long long>(file.st_ino));
        // A rename that fails gets a second line with the same two names and this key, by which
        // Undo knows to pass over both.
        if (!failed.empty()) {
            fLine.Key("failed");
            fLine.String(failed);
        }
        const std::string line = std::string(fLine.End()) + "\n";
        const io::IoResult written = io::WriteFull(fFile.Get(), line.data(), line.size());
        // fsync is tried only after the whole line is written, and its failure counts as a failed
        // write, so the caller goes on to the rename only when both have worked.
        const int error = written.error != 0                    ? written.error
                          : io::Calls().fsync(fFile.Get()) != 0 ? errno
                                                                : 0;
        if (error != 0) {
            reason = "cannot write the journal " + fPath + ": " + std::strerror(error);
            return false;
        }
        return true;
    }

    const std::string& Path() const { return fPath; }

private:
    FileDescriptor fFile;
    std::string fPath;
    JsonLine fLine;
};

// Plans the renames and then makes or shows them. Take is given each line of the walk and only
// collects; Finish is called once, after the last Take, and does the rest folder by folder. The
// output and the options are held by reference, so both must outlive the object.
class Renamer {
public:
    Renamer(StandardOutput& out, const RenameOptions& options) : fOut(out), fOptions(options) {}

    void Take(const AuditLine& line) {
        if (line.state != AuditState::kMisnamed) {
            return;
        }
        // Told as kept but not through Kept, so an archive's member leaves the exit status as it
        // was.
        if (line.member) {
            fOut.Write("keep    " + line.path +
                       ": inside an archive, which is never changed; rename the member there\n");
            return;
        }
        // With the game "Game" and its ROM "Game.sfc", the file "old.smc" becomes "Game.smc", or
        // "Game.sfc" with --extension.
        const std::string fromName = LastPart(line.path);
        const std::string toName =
            line.game + Extension(fOptions.datExtension ? line.rom : fromName);
        if (!IsSafeName(toName)) {
            Kept(line.path,
                 "the DAT's name \"" + toName + "\" holds a slash or a control character");
            return;
        }
        std::set<std::string>& taken = fTaken[FolderOf(line.path)];
        // Two copies of a game in one folder would both get its name: the first one shown takes it
        // and the next keeps its own. Finish could not tell, as the new name is not on the disk
        // yet for either.
        if (!taken.insert(toName).second) {
            Kept(line.path, toName + " is the new name of another file here");
            return;
        }
        fPlan[FolderOf(line.path)].push_back({line.path, fromName, toName});
    }

    int Finish() {
        std::size_t planned = 0;
        for (auto& [folder, renames] : fPlan) {
            // Held open so that the look at the names, the journal and the renames all act on one
            // folder, even if its path comes to mean another meanwhile.
            const FileDescriptor descriptor(
                open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!descriptor.IsOpen()) {
                Worse(Refuse(kExitOutputFailed, Joined({"rename: cannot open the folder ", folder,
                                                        ": ", std::strerror(errno), "."})));
                continue;
            }
            std::vector<PlannedRename> possible;
            for (const PlannedRename& rename : renames) {
                // Asked for the whole folder before anything in it is renamed. With a.sfc to
                // become b.sfc and b.sfc to become c.sfc, a.sfc is kept because b.sfc is still
                // there; another run can then rename it.
                if (Exists(descriptor.Get(), rename.toName)) {
                    Kept(rename.from, rename.toName + " exists");
                } else {
                    possible.push_back(rename);
                }
            }
            planned += possible.size();
            if (fOptions.apply) {
                Apply(descriptor.Get(), folder, possible);
            } else {
                for (const PlannedRename& rename : possible) {
                    fOut.Write("rename  " + rename.from + " -> " + rename.toName + "\n");
                }
            }
        }
        if (!fOptions.apply) {
            fOut.Write(std::to_string(planned) + (planned == 1 ? " rename" : " renames") +
                       " planned; give --apply to make " + (planned == 1 ? "it.\n" : "them.\n"));
        }
        return fStatus;
    }

private:
    // For a misnamed file that has to stay so: besides the line shown, it marks the run as one
    // that left differences.
    void Kept(const std::string& path, const std::string& why) {
        fOut.Write("keep    " + path + ": " + why + "\n");
        Worse(kExitCollectionDiffers);
    }

    // The first trouble replaces kExitDone; after that only kExitOutputFailed replaces anything.
    // So it outranks kExitCollectionDiffers whichever of them comes first.
    void Worse(int status) {
        if (fStatus == kExitDone || status == kExitOutputFailed) {
            fStatus = status;
        }
    }

    void Apply(int folder, const std::string& folderPath,
               const std::vector<PlannedRename>& renames) {
        // Without this, a folder where every rename was ruled out would still get an empty
        // journal.
        if (renames.empty()) {
            return;
        }
        Journal journal;
        std::string reason;
        if (!journal.Create(folder, folderPath, reason)) {
            Worse(Refuse(kExitOutputFailed, "rename: " + reason + "; nothing here was renamed."));
            return;
        }
        for (const PlannedRename& rename : renames) {
            struct stat file;
            // Looked at now, not during the walk, for the device and inode the journal gives. A
            // file gone since then gets no line, as no rename is tried.
            if (fstatat(folder, rename.fromName.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
                Kept(rename.from, std::strerror(errno));
                continue;
            }
            // The line goes first: a rename without a line could not be undone, while a line
            // without its rename is passed over by Undo, which finds the file under its old name.
            if (!journal.Record(rename.fromName, rename.toName, file, {}, reason)) {
                Worse(Refuse(kExitOutputFailed, "rename: " + reason + "; stopped here."));
                // Leaves the loop, not the method, so the renames already made still get the
                // folder's fsync and the line that names their journal.
                break;
            }
            // The system refuses a taken name in the same step as the rename, which covers a file
            // that appears after Finish looked.
            if (io::Calls().renameat2(folder, rename.fromName.c_str(), folder,
                                      rename.toName.c_str(), RENAME_NOREPLACE) != 0) {
                // Copied before Kept writes its line, which may change errno; the journal gets the
                // same words.
                const std::string why = std::strerror(errno);
                Kept(rename.from, "cannot rename it to " + rename.toName + ": " + why);
                if (!journal.Record(rename.fromName, rename.toName, file, why, reason)) {
                    Worse(Refuse(kExitOutputFailed, "rename: " + reason + "; stopped here."));
                    break;
                }
                continue;
            }
            fOut.Write("renamed " + rename.from + " -> " + rename.toName + "\n");
        }
        // The renames themselves on the disk, as the journal is.
        io::Calls().fsync(folder);
        fOut.Write("Journal: " + journal.Path() + " (dravlet-cli rename --undo " + journal.Path() +
                   " puts them back)\n");
    }

    StandardOutput& fOut;
    const RenameOptions& fOptions;
    // By folder, in order of their names: the renames, and the new names they take.
    std::map<std::string, std::vector<PlannedRename>> fPlan;
    std::map<std::string, std::set<std::string>> fTaken;
    int fStatus = kExitDone;
};

// A rename of the journal by both its names, which no file name can hold a NUL of.
std::string RenameKey(const std::string& from, const std::string& to) {
    // The length is given because a plain "\0" would make an empty view. Without the NUL between
    // them, "a" to "bc" and "ab" to "c" would share the key "abc".
    return Joined({from, std::string_view("\0", 1), to});
}

// Each rename of the journal reversed, the last first; one that never happened (a failure, or a
// run stopped before it) is passed over, and a file is put back only where it is still the very
// one renamed and its old name is free.
int Undo(StandardOutput& out, const std::string& journalPath) {
    std::ifstream journal(journalPath);
    if (!journal) {
        return Refuse(kExitImageNotOpened, "rename --undo: cannot read the journal " + journalPath +
                                               ": " + std::strerror(errno) + ".");
    }
    // The whole journal is read and checked before any file is touched, so a bad line anywhere
    // leaves every name as it is.
    std::vector<nlohmann::json> entries;
    std::string text;
    for (std::size_t number = 1; std::getline(journal, text); ++number) {
        // With false as the last argument a parse error gives a discarded value, not an exception.
        // The object test comes before the keys because [] throws on other types such as a number;
        // on an object it makes a missing key null, which then fails its own test.
        nlohmann::json entry = nlohmann::json::parse(text, nullptr, false);
        if (entry.is_discarded() || !entry.is_object() || !entry["from"].is_string() ||
            !entry["to"].is_string() || !entry["inode"].is_number_integer()) {
            return Refuse(kExitUsage, "rename --undo: " + journalPath + ", line " +
                                          std::to_string(number) +
                                          ": not a line of a rename journal; nothing was undone.");
        }
        entries.push_back(std::move(entry));
    }
    // The journal's names have no folder, so they are looked for where the journal lies: it has to
    // stay beside the files it tells of.
    const std::string folderPath = FolderOf(journalPath);
    const FileDescriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) {
        return Refuse(kExitImageNotOpened, "rename --undo: cannot open the folder " + folderPath +
                                               ": " + std::strerror(errno) + ".");
    }
    int status = kExitDone;
    std::set<std::string> failed;
    // Read from the end, a failure's line comes before the line written ahead of the same rename,
    // so its key is already in failed when that one is reached.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string from = (*entry)["from"];
        const std::string to = (*entry)["to"];
        if (entry->contains("failed")) {
            failed.insert(RenameKey(from, to));
            continue;
        }
        if (failed.count(RenameKey(from, to)) > 0) {
            continue;  // the line before the rename that then failed
        }
        const std::string shownTo = Joined({folderPath, "/", to});
        struct stat file;
        // A rename keeps the inode, so the same number under the new name means the same file.
        // Otherwise, a file under the old name means there is nothing to put back and the status
        // stays; with neither, the run ends with kExitCollectionDiffers. Undoing a journal a
        // second time therefore only reports the files already put back.
        if (fstatat(folder.Get(), to.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            static_cast<long long>(file.st_ino) != (*entry)["inode"].get<long long>()) {
            if (Exists(folder.Get(), from)) {
                out.Write(
                    Joined({"keep    ", folderPath, "/", from, ": under its old name already\n"}));
            } else {
                out.Write("keep    " + shownTo + ": gone, or another file now\n");
                status = kExitCollectionDiffers;
            }
            continue;
        }
        // A file that has taken the old name since is not replaced: the rename fails, and the file
        // stays under its new name.
        if (io::Calls().renameat2(folder.Get(), to.c_str(), folder.Get(), from.c_str(),
                                  RENAME_NOREPLACE) != 0) {
            out.Write(Joined({"keep    ", shownTo, ": cannot rename it back to ", from, ": ",
                              std::strerror(errno), "\n"}));
            status = kExitCollectionDiffers;
            continue;
        }
        out.Write(Joined({"renamed ", shownTo, " -> ", from, "\n"}));
    }
    io::Calls().fsync(folder.Get());
    return status;
}

int Rename(StandardOutput& out, const RenameOptions& options) {
    // The journal alone decides what is undone, so a DAT, a PATH or --apply beside it is refused
    // and not silently ignored.
    if (!options.undo.empty()) {
        if (!options.dats.empty() || !options.paths.empty() || options.apply) {
            return Refuse(kExitUsage,
                          "rename --undo JOURNAL takes no DAT, PATH or --apply: the journal "
                          "says what to put back.");
        }
        return Undo(out, options.undo);
    }
    if (options.dats.empty() || options.paths.empty()) {
        return Refuse(kExitUsage,
                      "rename needs --dat DAT and a PATH (try dravlet-cli rename "
                      "--help).");
    }
    CollectionAudit audit;
    if (!audit.LoadDats(options.dats, "rename")) {
        return kExitUsage;
    }
    Renamer renamer(out, options);
    // Files are renamed only in Finish, when the walk is over, so the walk never comes upon a name
    // that this run has just made.
    audit.Walk(options.paths, [&](const AuditLine& line) { renamer.Take(line); });
    const int status = renamer.Finish();
    // Something that could not be read outranks a kept name but not a failed output:
    // kExitCollectionDiffers becomes kExitImageNotOpened, while kExitOutputFailed stays.
    if (audit.NotRead() > 0 && status != kExitOutputFailed) {
        return kExitImageNotOpened;
    }
    return status;
}

// The exit statuses in the last paragraph are written out as numbers, so they must be changed by
// hand along with the constants.
constexpr const char* kRenameDetails =
    "Every PATH is taken as check takes it; each file that check calls \"misnamed\" (its data "
    "is a game's, its name is not) is to be renamed to the game's name, with the file's own "
    "extension (with --extension, that of the DAT's ROM), in its own folder. Without --apply the "
    "plan is printed, \"rename  OLD -> NEW\" a line, and nothing changes.\n"
    "A file is never renamed over another (the rename is refused by the system where the name "
    "is taken, even by a file that appears meanwhile), never to another folder, and never to a "
    "DAT's name that holds a slash or a control character; a member of an archive is left as it "
    "is. Each is told as \"keep    OLD: why\".\n"
    "--apply makes the renames and writes, in each folder where it renames, a journal "
    ".dravlet-rename-DATE.log: one line for each rename, on the disk before the rename is made, "
    "so that a run stopped at any point leaves every file under its old or its new name. rename "
    "--undo JOURNAL renames each file back, the last first, where it is still the same file and "
    "its old name is free.\n"
    "The exit status is 14 when a misnamed file keeps its name (a name taken or refused), 10 "
    "when a journal cannot be written (nothing more is renamed in that folder), 1 when "
    "something could not be read.\n";

constexpr ExitStatus kRenameStatuses[] = {kExitDone,         kExitImageNotOpened,
                                          kExitUsage,        kExitWriteError,
                                          kExitOutputFailed, kExitCollectionDiffers};

void AddRenameOptions(CLI::App& command, Run& run) {
    // Shared with the callback because the parser writes into these fields, and the callback reads
    // them, after this function has returned.
    auto options = std::make_shared<RenameOptions>();
    // allow_extra_args(false) lets each --dat take one name. Otherwise the list would also take
    // the PATHs after it, as ROMS/ in "--dat SNES.DAT ROMS/".
    command.add_option("--dat", options->dats, "the DAT whose names to give; again for more")
        ->type_name("DAT")
        ->allow_extra_args(false);
    command.add_flag("--apply", options->apply, "make the renames, not only show them");
    command.add_flag("--extension", options->datExtension,
                     "take the DAT's extension, not the file's");
    command.add_option("--undo", options->undo, "put back what a journal says was renamed")
        ->type_name("JOURNAL");
    command.add_option("PATH", options->paths, "images, archives, folders");
    command.callback([&run, options] { run.status = Rename(run.out, *options); });
}

}  // namespace

const Subcommand kRenameSubcommand = {
    "rename",
    "Rename the files whose data is a DAT's game but whose name is not to the game's name: a "
    "plan, made with --apply, journalled so that --undo puts the files back.",
    AddRenameOptions,
    {{"dravlet-cli rename --dat SNES.DAT ROMS/", "Show which files would get which names."},
     {"dravlet-cli rename --dat SNES.DAT ROMS/ --apply",
      "Rename them, writing a journal that rename --undo reverses."}},
    kRenameDetails,
    kRenameStatuses};
