// dravlet-cli info: the window program's Information action for any number of images (files,
// members of archives, whole folders), as text or as JSON Lines; and, as asked, the second
// opinion, the hashes and the DATs' verdict on each.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archivereader.h"
#include "commands.h"
#include "datindex.h"
#include "datsources.h"
#include "filekinds.h"
#include "folderwalk.h"
#include "heldimages.h"
#include "imageexaminer.h"
#include "imagefile.h"
#include "inforeport.h"
#include "infotally.h"
#include "madeheader.h"
#include "memberpath.h"
#include "namedimage.h"
#include "patchedimage.h"
#include "patchreport.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace {

// The FILE names are not kept here; the callback takes them from the parser's own results.
struct InfoOptions {
    bool json = false;
    bool verify = false;
    bool hash = false;
    bool recursive = false;
    std::vector<std::string> dats;
    std::vector<std::string> patches;  // applied in memory to the one image named
};

// Notes go to standard error under the command's name, so standard output carries only reports and
// JSON Lines stay parseable.
void Note(const std::string& text) {
    io::WriteStderr("dravlet-cli info: " + text + "\n");
}

// Reads every DAT named, before any image: a DAT that cannot be read or parsed is told with its
// file, line and reason.
bool LoadDats(const std::vector<std::string>& names, DatIndex& index) {
    // The first DAT that fails ends the loading. The index may then hold the DATs read before it,
    // so a caller must not go on to use it after false.
    for (const std::string& name : names) {
        std::string error;
        // Each Dat is moved into the index as it is handed over, so nothing is copied.
        if (!ReadNamedDats(name, [&index](Dat&& dat) { index.Add(std::move(dat)); }, error)) {
            Note(error);
            return false;
        }
    }
    return true;
}

// One run of info over the names it is given, in order: each image examined, printed and
// counted as it comes.
class InfoRun {
public:
    // The examiner and the report get the same options, so the report can tell what was asked for
    // from what was not.
    InfoRun(StandardOutput& out, const ExamineOptions& options, bool json)
        : fExaminer(options), fReport(out, options, json) {}

    // A name as the user gave it, or as a folder's walk found it.
    void Take(const std::string& name) {
        // Held images come first, before the name is split or opened as a path, so that after
        // --patch the patched bytes in memory are reported and not the unpatched file of the same
        // name.
        if (IsHeldImage(name)) {
            TakeMember(name, name);
            return;
        }
        MemberPathParts parts;
        // The full name is what the report shows, while only the member part serves as the file
        // name that the DATs may list.
        if (SplitMemberPath(name, parts)) {
            TakeMember(name, parts.member);
            return;
        }
        off_t length = 0;
        int error = 0;
        // The descriptor belongs to this call and is only lent to Look and TakeArchive; it closes
        // when Take returns.
        const FileDescriptor file = OpenImageFile(name.c_str(), length, error);
        struct stat status;
        // A closed descriptor with error 0 means that the path is no regular file. The extra stat
        // only finds out whether it is a folder, to give the hint about -r, and it runs only after
        // an open has failed.
        if (!file.IsOpen() && error == 0 && stat(name.c_str(), &status) == 0 &&
            S_ISDIR(status.st_mode)) {
            // The report gets the same reason as for any other irregular file; only the note on
            // standard error mentions the folder.
            Refused(name, "it is not a regular file", name + " is a folder: add -r to walk it");
        } else if (!file.IsOpen()) {
            const std::string reason =
                error != 0 ? std::strerror(error) : "it is not a regular file";
            Refused(name, reason,
                    "\"" + name + "\" could not be opened as an image: " + reason +
                        "; give a readable regular file");
        } else if (IsArchiveKind(KindOfName(name))) {
            // The name alone decides that a file is an archive. This is asked after the opening,
            // so an archive that cannot be opened is refused in the same words as an image.
            TakeArchive(name, file.Get());
        } else {
            Look(name, name, file.Get(), length);
        }
    }

    // A path that could not be walked or taken.
    void Problem(const std::string& path, const std::string& reason) {
        // Unlike Refused, this prints no report entry: the path is counted as not read, which
        // bears on the tally, and named on standard error only.
        ++fTally.notRead;
        Note(path + ": " + reason);
    }

    const InfoTally& Tally() const { return fTally; }

private:
    void TakeMember(const std::string& name, const std::string& member) {
        std::string reason;
        // This descriptor stays open until the method returns, which covers the whole examination
        // in TakeOpenMember.
        const FileDescriptor image = OpenHeldOrNamedImage(name, reason);
        if (!image.IsOpen()) {
            // The reason serves as the note too, unlike in Take, where the note is worded around
            // the path.
            Refused(name, reason, reason);
            return;
        }
        TakeOpenMember(name, member, image.Get());
    }

    void TakeOpenMember(const std::string& name, const std::string& member, int image) {
        struct stat status;
        // A member arrives as a bare descriptor, so its length has to be asked for here. The error
        // text is taken at once, before another call can change errno.
        if (fstat(image, &status) != 0) {
            const std::string reason = std::strerror(errno);
            Refused(name, reason, name + ": " + reason);
            return;
        }
        Look(name, member, image, status.st_size);
    }

    // An image, or a patch file given where images are taken. Only what does not look like an
    // image is looked at as a patch, so that an image costs no read more.
    void Look(const std::string& name, const std::string& fileName, int file, off_t length) {
        // The image is examined before the patch question is asked. For a patch file that result
        // is dropped, and the file is not counted among the images.
        const Examined examined = fExaminer.Examine(name, fileName, file, length);
        // The order of the two tests matters: PatchFormatOfFile is called only when the
        // identification found no likely image.
        if (examined.identification.LooksLikeAnImage() || !PatchFormatOfFile(file)) {
            Show(examined);
            return;
        }
        PatchFacts facts;
        PatchRefusal refusal;
        // A sound patch changes no count of the tally; only a damaged one does.
        if (ReadPatchFile(file, length, facts, refusal)) {
            fReport.PrintPatch(name, length, &facts, {});
        } else {
            ++fTally.patchesDamaged;
            Note(name + " " + refusal.text);
            // The null facts together with the refusal's text mark the patch as damaged in the
            // report.
            fReport.PrintPatch(name, length, nullptr, refusal.text);
        }
    }

    // Every image of the archive, "ARCHIVE:MEMBER" each; the archive itself is refused when it
    // cannot be read, or holds nothing.
    void TakeArchive(const std::string& path, int archive) {
        // This counts the members handed over, refused ones included, so an archive whose members
        // all fail is not also said to hold no file.
        std::size_t taken = 0;
        ArchiveFailure failure;
        // The lambda runs once for each member, and it owns the descriptor it is given, so a
        // member is closed before the archive's reading goes on. A refused member comes with a
        // closed descriptor and its failure, and does not stop the others.
        const bool read = ReadArchiveImages(
            archive, path,
            [&](const std::string& member, FileDescriptor image, const ArchiveFailure& refused) {
                ++taken;
                const std::string name = MemberPath(path, member);
                if (!image.IsOpen()) {
                    Refused(name, refused.message, refused.message);
                } else {
                    TakeOpenMember(name, member, image.Get());
                }
            },
            failure);
        // Members handed over before a failure have already been reported and counted; the refusal
        // of the archive is then added as an entry of its own.
        if (!read) {
            Refused(path, failure.message, failure.message);
        } else if (taken == 0) {
            Refused(path, "it holds no file", path + " holds no file");
        }
    }

    // An image that could not be opened: the identification's message and, on standard error,
    // why; in JSON the reason as "error".
    void Refused(const std::string& name, const std::string& reason, const std::string& note) {
        // All three happen for each refusal: the count, the note on standard error and the report
        // entry. The reason goes into the entry, while the note may say more, such as which option
        // to add.
        ++fTally.notRead;
        Note(note);
        fReport.Print(ImageExaminer::NotOpened(name, reason));
    }

    // Turns one examined image into counts, notes and a report entry. The counts overlap: with
    // --verify and --dat, a single image with a bad checksum that no DAT lists raises images,
    // checksumBad and notInDat by one each.
    void Show(const Examined& examined) {
        const ExamineOptions& options = fExaminer.Options();
        ++fTally.images;
        if (examined.identification.shortImage) {
            Note(examined.name + ": " + kShortImageNotice);
        }
        // Such an image was opened and identified, so it counts as an image and as not read, and
        // its report is still printed below. The checksum and DAT counts are skipped, as there is
        // no verdict or match to count.
        if (!examined.readError.empty()) {
            ++fTally.notRead;
            // This is the place where the reason left by the examiner's read reaches the user.
            Note("\"" + examined.name + "\" could not be read whole: " + examined.readError);
        } else if (examined.whole) {
            // The verdict means something only when --verify was given. Without that test, the
            // default value of a Verdict that was never filled in could be counted as a bad
            // checksum.
            if (options.verify && !examined.verdict.good) {
                ++fTally.checksumBad;
            }
            if (options.dats != nullptr && examined.match.status == DatStatus::kVerified) {
                ++fTally.inDat;
            } else if (options.dats != nullptr) {
                // Each status other than kVerified counts here, so an image whose name is listed
                // but whose data differs is among those not in the DAT.
                ++fTally.notInDat;
            }
        }
        fReport.Print(examined);
        // Told after the report, as the window's alert follows its panel: what info shows of
        // such data is no game's.
        if (!examined.identification.LooksLikeAnImage()) {
            // The image has already been counted in images above, so notImages is a part of that
            // number and not an addition to it.
            ++fTally.notImages;
            Note(NotAnImage(examined.name));
        }
    }

    ImageExaminer fExaminer;
    InfoReport fReport;
    InfoTally fTally;
};

// The order is DATs, patches, images: a DAT or a patch that is refused ends the run before
// anything is identified. Once the images are being taken, a failure no longer stops the run but
// only enters the tally, from which the exit status is drawn at the end.
int Info(StandardOutput& out, const std::vector<std::string>& names, const InfoOptions& options) {
    // The examiner keeps a pointer to this index, so it must be declared before run and stay in
    // place until the run is over.
    DatIndex index;
    if (!LoadDats(options.dats, index)) {
        return kExitUsage;
    }
    if (!options.patches.empty()) {
        // The patched image is held under one name, so several names or a folder walk would leave
        // it unclear which image the patches are for.
        if (names.size() != 1 || options.recursive) {
            Note("--patch applies its patches to one image: name one FILE, without -r.");
            return kExitUsage;
        }
        PatchedNamed made;
        // A status other than zero means that the patching was refused, and it becomes the exit
        // status of the whole command.
        if (const int status =
                PatchNamedImage(names.front(), options.patches, std::nullopt, kExitImageNotOpened,
                                "Nothing was identified.", made)) {
            return status;
        }
        // This must come before the next line, which moves the patched bytes out of made.
        io::WriteStderr(PatchedInMemoryText(options.patches, made.patched));
        // From here on, the image is found by its name through IsHeldImage in Take, so the loop
        // below needs no special case for --patch.
        HoldImage(made.image, std::move(made.patched.bytes));
    }
    ExamineOptions examine;
    examine.verify = options.verify;
    examine.hash = options.hash;
    // Without --dat this must be null and not a pointer to the empty index: any pointer makes the
    // examiner read and hash each image whole, and every image would then count as not in the DAT.
    examine.dats = options.dats.empty() ? nullptr : &index;
    InfoRun run(out, examine, options.json);
    // Without -r the names go straight to Take, where a folder is refused with the hint to add -r.
    if (!options.recursive) {
        for (const std::string& name : names) {
            run.Take(name);
        }
    } else {
        for (const WalkEntry& entry : CollectFiles(names)) {
            MemberPathParts parts;
            // An "ARCHIVE:MEMBER" is no path the walk can find, but names an image all the same.
            if (entry.problem.empty() || SplitMemberPath(entry.path, parts)) {
                // For "GAMES.ZIP:GAME.SFC" the walk reports a problem, since there is no such
                // path, but the name splits into archive and member and so is still taken. Only an
                // entry with a problem that does not split goes to Problem.
                run.Take(entry.path);
            } else {
                run.Problem(entry.path, entry.problem);
            }
        }
        // The summary belongs to the text form of a recursive run. In JSON it would be a line that
        // is not an object.
        if (!options.json) {
            out.Write("\n" + SummaryLine(run.Tally(), options.verify, !options.dats.empty()));
        }
    }
    // This comes after the last report and the summary, so that all of the output has been handed
    // on before the exit status is given back.
    out.Flush();
    return run.Tally().ExitStatus();
}

// What the manual page says of info beyond its options.
constexpr const char* kInfoDetails =
    "Each FILE is an image file; \"ARCHIVE:MEMBER\" one image inside a .zip, .7z or .gz archive; "
    "an archive alone stands for every image it holds (its members named as images, .sfc .smc "
    ".swc .fig .mgd .1 to .9; where none is, every member), each shown as ARCHIVE:MEMBER. A "
    "member is read into memory, up to 64 MiB; an encrypted or damaged member, one whose data "
    "does not match its stored CRC, or a larger one is refused with a note, and the archive is "
    "never changed. An archive is refused whole, before it is unpacked where its structure shows "
    "it, when it is a zip whose members overlap (\"ZIP: members overlap (a zip bomb?)\"), a 7z "
    "whose coder asks for more than 256 MiB of memory, or when its members together unpack to "
    "more than 1024 times its size or 512 MiB. With -r, a FILE that is a folder is walked through "
    "all its subfolders, in "
    "order of names, for image files and archives (links inside it are not followed), and the "
    "text form ends with a summary line such as \"1,204 images: 1,180 in the DAT, 17 not, 7 "
    "checksum bad, 3 not images\".\n"
    "For each image, in order, the text form prints a line \"File: NAME\", the "
    "identification's console report (banner, region line, copier line, multi-file markers) "
    "exactly as the window program prints it, ends it with a newline if it lacks one, then "
    "the nine panel lines \"<caption> <value>\" from Format: to Intro/Trainer: and, when the "
    "image needs a chip the copier does not have (Super FX, SA-1, DSP, ...), a line that "
    "says so; a blank line separates images.\n"
    "--json prints one JSON object per line instead, with the keys \"path\", \"console\" "
    "(the console report), \"labels\" (the nine values by caption: \"Format\", \"Title\", "
    "\"Size\", \"Version\", \"Country\", \"Maker\", \"Battery Ram\", \"High-Rom\", "
    "\"Intro/Trainer\") and the decoded integers \"format\", \"h\", \"kk\", \"hdrbase\", "
    "\"mbit\", \"ramsize\", \"country\", \"maker\", \"version\", the number \"filembit\", "
    "\"bytes\" (the file's length), \"header\" (true when the length shows a copier header), "
    "\"map\" (\"LoROM\" or \"HiROM\", the panel's reading), \"title\" (without the spaces "
    "that pad it), \"chip\" (the chip the image needs, or null) and \"image\" (false for data "
    "that does not look like a Super NES image).\n"
    "Data where no place (LoROM, HiROM, ExHiROM) shows three of the six signs of a real internal "
    "header (the signs --verify scores the map by) is still reported; then standard error says "
    "\"FILE does not look like a Super NES image: no internal header at the LoROM, HiROM or "
    "ExHiROM place.\" and the exit status is 12 (1, 6 and 11 go before it).\n"
    "A FILE that cannot be opened, or is not a regular file (a directory, a FIFO), gets the "
    "\"Velk Error\" message on standard output (in --json, an object with \"path\", "
    "\"console\" and \"error\", the reason) and a note with the reason on standard "
    "error; the other files are still identified and the exit status is 1. An image of less "
    "than .25 Mbit is still identified; its notice, with its name, goes to standard error.\n"
    "--verify adds, after each identified file's panel lines, a second opinion read from the "
    "whole file: \"Checksum: good (0xNNNN)\" or \"Checksum: bad (stored 0xNNNN, complement "
    "0xNNNN, computed 0xNNNN)\" (the 16-bit sum of the ROM data, the copier header left out, "
    "mirrored up to the next power of two, against the pair stored in the internal header), "
    "\"Map: LoROM|HiROM|ExHiROM (scored)\" (the header place that looks most like a real "
    "header) and, when the panel's reading names another map, \"The panel's reading (...) "
    "differs: the data looks like ....\". In --json the same is the object \"verify\" with "
    "\"stored\", \"complement\", \"computed\", \"good\", \"map\" and \"agrees\" (the scored "
    "map is the panel's).\n"
    "--hash adds the CRC32, MD5, SHA-1 and SHA-256 of the ROM data without the copier header "
    "(what DATs list): \"CRC32: 1a2b3c4d\", \"MD5: ...\", \"SHA-1: ...\", \"SHA-256: ...\"; for "
    "an image with a copier header also those of the whole file, \"Whole file CRC32: ...\" and "
    "so on. In --json: the object \"hash\" with \"crc32\", \"md5\", \"sha1\", \"sha256\", "
    "\"bytes\" and \"file\" (the same of the whole file, or null without a copier header).\n"
    "--dat FILE (as often as there are DATs) reads Logiqx XML or clrmamepro DATs and looks each "
    "image up by its data's SHA-1 where the DAT has one, else by size and CRC32, as the data "
    "without and then with the copier header: \"DAT: GAME [verified]\", \"DAT: not in the DAT\", "
    "or, when the file's name is that of a listed game whose data differs, \"DAT: the name is "
    "that of GAME, but the data differs (a hack, a bad dump or another revision)\". In --json: "
    "the object \"dat\" with \"game\", \"rom\" (null when none), \"status\" (\"verified\", "
    "\"not found\", \"data differs\") and \"matched_by\" (\"sha1\" or \"size+crc32\", with "
    "\"+header\" when the whole file matched; null unless verified). A DAT that cannot be read "
    "or parsed is refused before any image, with its file, line and reason (exit status 2).\n"
    "One read of each image feeds the verdict, the hashes and the DATs alike. An image that "
    "cannot be read whole for them gets a note on standard error and none of them. A DAT that "
    "is refused ends the run with the status of usage.\n"
    "A FILE that is an IPS, BPS or UPS patch (told by its first bytes) is named as one: \"Patch: "
    "BPS, 1,234 bytes, 57 records\", the sizes and CRC32s of the image it is for and the image it "
    "makes, its own CRC32 and its metadata (in --json the object \"patch\"); a damaged one is "
    "said so (exit status 13). --patch PATCH applies an IPS, BPS or UPS patch to the one FILE in "
    "memory and reports the patched image; given again, its patches are applied in order; nothing "
    "is written.\n";

// SubcommandFooter prints these numbers in the order given here, so a status that info newly
// returns has to be added for its help to show it.
constexpr ExitStatus kInfoStatuses[] = {kExitDone,        kExitImageNotOpened, kExitUsage,
                                        kExitBadChecksum, kExitWriteError,     kExitNotInDat,
                                        kExitNotAnImage,  kExitPatchRefused};

// Each flag and option writes into the shared InfoOptions during parsing; Info runs only
// afterwards, from the callback.
void AddInfoOptions(CLI::App& info, Run& run) {
    auto options = std::make_shared<InfoOptions>();
    info.add_flag("--json", options->json, "print JSON Lines, one object per image");
    info.add_flag("--verify", options->verify, "also check each image's checksum and map");
    info.add_flag("--hash", options->hash, "also print the CRC32, MD5, SHA-1 and SHA-256");
    // allow_extra_args(false) makes each --dat take exactly one value. A vector option would
    // otherwise go on collecting, and in "--dat SNES.DAT GAME.SFC" the image would be taken for a
    // second DAT.
    info.add_option("--dat", options->dats, "look each image up in this DAT; again for more")
        ->type_name("FILE")
        ->allow_extra_args(false);
    info.add_flag("-r,--recursive", options->recursive, "walk folders; end with a summary line");
    // One value for each --patch, for the same reason. The vector keeps the order of the command
    // line, which is the order the patches are applied in.
    info.add_option("--patch", options->patches, "patch the one image in memory; again for more")
        ->type_name("PATCH")
        ->allow_extra_args(false);
    // The names are taken from the option's own results: a batch of thousands of files would
    // spend more on copying them into a vector of its own than on identifying a few of them.
    CLI::Option* files = info.add_option("FILE", "images, ARCHIVE:MEMBER, archives (-r: folders)")
                             ->required()
                             ->expected(CLI::detail::expected_max_vector_size)
                             ->type_name("TEXT");
    // The option pointer belongs to the parser's App, and its results are read when the callback
    // runs, after parsing. The options are shared with the lambda because this function has
    // returned by then, and run must still exist.
    info.callback(
        [files, options, &run] { run.status = Info(run.out, files->results(), *options); });
}

}  // namespace

// The entry that joins the command's name to AddInfoOptions, which sets up its parser. The two
// examples and kInfoStatuses are what SubcommandFooter puts at the end of the help.
const Subcommand kInfoSubcommand = {
    "info",
    "Identify Super NES cartridge images, as the window's Information button does, and print "
    "each report; with their hashes and DAT entries as asked, inside archives and folders too.",
    AddInfoOptions,
    {{"dravlet-cli info GAME.SFC", "Identify an image, as the window's Information button does."},
     {"dravlet-cli info --dat SNES.DAT -r ROMS/",
      "Look every image under ROMS up in a DAT, ending with a summary line."}},
    kInfoDetails,
    kInfoStatuses};
