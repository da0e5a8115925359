// dravlet-cli swc | strip | join: copier files for users who load the copier from its own floppy
// drive or keep their images in copier form. Each tool reads its inputs only, makes its outputs
// whole or not at all (InputFile, MakeOutputs), and says on standard error why it refuses.
#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cartridgecodes.h"
#include "chosenpath.h"
#include "commands.h"
#include "copierheader.h"
#include "imageverification.h"
#include "inputfile.h"
#include "madeheader.h"
#include "namedimage.h"
#include "outputfile.h"
#include "outputnames.h"
#include "outputset.h"
#include "partchain.h"
#include "refusal.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace {

// Three tools share one pattern: name the output, check the input and everything that could refuse
// it, then hand MakeOutputs a callback that writes the header, if any, and copies the data through
// CopyPadded. The helpers return an exit status and print their own refusal, so callers only pass
// a nonzero status upwards; this needs kExitDone to be 0. ForEachInput runs a tool over its inputs
// with one shared OutputNames, and the Add functions at the end bind the command line to it. The
// map option serves the transfer command too, so it stands outside the unnamed namespace.
constexpr uint64_t kBlocksPerMbit = kBytesPerMbit / kCopierBlockSize;
// The parts are named GAME.1 to GAME.9: after .9 the upload's naming rule changes the name's
// stem instead of its extension.
constexpr uint64_t kMostSplitParts = 9;
// What a later part of a set refused by a tool tells the user to do: join gives the whole image.
constexpr const char* kJoinFrom = "join from";

std::string Bytes(off_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

std::string Blocks(uint64_t blocks) {
    return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

std::string PartFiles(uint64_t parts) {
    return std::to_string(parts) + (parts == 1 ? " part file" : " part files");
}

// The image the name stands for (an archive's one image, say), opened.
int OpenInput(InputFile& in, const std::string& name) {
    // OneImage reports through chosen why it gives no path, so an empty path means that chosen
    // already holds the status to return.
    int chosen = kExitDone;
    const std::string path = OneImage(name, kExitWrongKind, chosen);
    if (path.empty()) {
        return chosen;
    }
    std::string reason;
    if (!in.Open(path, reason)) {
        return Refuse(kExitImageNotOpened, "cannot open " + path + ": " + reason + ".");
    }
    return kExitDone;
}

// Reads at a given offset rather than from a file position, so that callers can read a header, a
// part or the same range again without seeking first. A failed read counts as an input that could
// not be opened, not as a failed output.
int ReadInput(const InputFile& in, off_t offset, unsigned char* buffer, std::size_t size) {
    std::string reason;
    if (!in.ReadAt(offset, buffer, size, reason)) {
        return Refuse(kExitImageNotOpened, "cannot read " + in.Path() + ": " + reason + ".");
    }
    return kExitDone;
}

int WriteOut(OutputFile& out, const unsigned char* data, std::size_t size) {
    std::string reason;
    if (!out.Write(data, size, reason)) {
        return Refuse(kExitOutputFailed, "cannot write " + out.Path() + ": " + reason + ".");
    }
    return kExitDone;
}

// Copies the size bytes of in from offset on into out, then zeros up to paddedSize bytes: the
// copier takes whole blocks only.
int CopyPadded(const InputFile& in, off_t offset, off_t size, off_t paddedSize, OutputFile& out) {
    // One block on the stack is the whole working memory, so an image of any size is copied
    // without being loaded. With size 20000 and paddedSize 24576, two chunks of 8192 bytes are
    // copied, then 3616 bytes and 4576 zeros.
    unsigned char block[kCopierBlockSize];
    for (off_t done = 0; done < paddedSize;) {
        // Asked before each block, so that an interruption ends a long copy within one block. Its
        // status goes up through MakeOutputs to ForEachInput, which then starts no further input.
        if (const int status = StopWhenInterrupted()) {
            return status;
        }
        const off_t chunk = std::min<off_t>(sizeof block, paddedSize - done);
        // The clamp handles both ends: once the data has run out, size - done is negative and held
        // becomes 0; while more data remains than fits, held is the whole chunk. A caller may
        // therefore pass a size beyond paddedSize, as Swc does for every part but the last.
        const off_t held = std::clamp<off_t>(size - done, 0, chunk);
        if (const int status =
                ReadInput(in, offset + done, block, static_cast<std::size_t>(held))) {
            return status;
        }
        // The buffer still holds the previous block here, so its tail must be cleared or old image
        // data would end up in the padding.
        std::memset(block + held, 0, static_cast<std::size_t>(chunk - held));
        if (const int status = WriteOut(out, block, static_cast<std::size_t>(chunk))) {
            return status;
        }
        done += chunk;
    }
    return kExitDone;
}

// Whether the output at path may be made: one that exists is replaced only with --force, and
// never when it is not a regular file (a device, a folder, a link) or is one of the inputs.
int CheckOutput(const std::string& path, bool force, const std::vector<const InputFile*>& inputs) {
    struct stat status;
    // lstat looks at the name itself and does not follow a symbolic link, so a link is refused
    // below instead of its target being replaced.
    if (lstat(path.c_str(), &status) != 0) {
        return kExitDone;  // nothing there, or the making of it will say what is wrong
    }
    if (!S_ISREG(status.st_mode)) {
        return Refuse(kExitOutputFailed,
                      path + " exists and is not a regular file; it is left as it is.");
    }
    // This comes before the question of --force, so that forcing cannot replace an input. The
    // comparison is made with the file's status and not its name, so another spelling of the same
    // path is caught as well.
    for (const InputFile* input : inputs) {
        if (input->IsFile(status)) {
            return Refuse(kExitOutputFailed,
                          path + " is the input " + input->Path() + "; an input is never changed.");
        }
    }
    if (!force) {
        return Refuse(kExitOutputFailed, path + " exists; give --force to replace it.");
    }
    return kExitDone;
}

// GAME.SWC gives GAME.1, GAME.2 and on, by the upload's own rule for finding the next part file.
std::vector<std::string> PartNames(const std::string& out, uint64_t parts) {
    // The list starts with one name and grows from its last entry, so each name depends on the one
    // before. GAME.SWC with 3 parts gives GAME.1, GAME.2 and GAME.3; a single part still gets .1.
    std::vector<std::string> names{PathWithoutExtension(out) + ".1"};
    while (names.size() < parts) {
        names.push_back(NextPartPath(names.back()));
    }
    return names;
}

// Holds the parsed command line of one subcommand. Strip and join use it too, but bind only
// images, out and force.
struct SwcOptions {
    std::vector<std::string> images;
    std::string out;  // what -o gave: a file, a folder, or nothing
    std::string map;
    uint64_t split = 0;  // Mbit per part file; 0: one file
    bool force = false;
};

// Makes the copier file, or the set of part files, for one bare image. All refusals come before
// MakeOutputs, so a refused image leaves no output behind.
int Swc(StandardOutput& console, const std::string& image, const SwcOptions& options,
        OutputNames& outputs) {
    InputFile in;
    if (const int status = OpenInput(in, image)) {
        return status;
    }
    const std::string output = outputs.For(image, in.Path());
    if (output.empty()) {
        return kExitOutputFailed;
    }
    if (HasCopierHeader(in.Size())) {
        // A later part is a copier file too, but only a part of the image.
        if (const PlaceInSet place = FindPlaceInSet(in.Path(), OpenNamedImage); place.number > 1) {
            return Refuse(kExitWrongKind, LaterPartText(in.Path(), place, kJoinFrom) + ".");
        }
        return Refuse(kExitWrongKind, image + " already has a copier header (its length, " +
                                          Bytes(in.Size()) +
                                          ", is no multiple of 1024); it is a copier file as it "
                                          "is.");
    }
    // An empty file gets past the header test, as 0 is a multiple of 1024. It must stop here: with
    // 0 blocks perPart would be 0 too, and the count of parts is a division by perPart.
    if (in.Size() == 0) {
        return Refuse(kExitWrongKind, image + " is empty.");
    }
    const uint64_t blocks = BlocksFor(in.Size());
    // The header's count is the limit even with --split, because the whole image is measured here
    // before it is divided. It also keeps the later narrowing to 32 bits and the byte offsets in
    // range: 65535 blocks of 8192 bytes are 536862720 bytes.
    if (blocks > kLargestBlockCount) {
        return Refuse(kExitWrongKind, image + " is too large for a copier file: its " +
                                          Bytes(in.Size()) +
                                          " are more than the 65535 blocks of 8 KB that a "
                                          "copier header can count.");
    }
    // The map the image's data shows (or the one named), and the battery RAM the internal header
    // there says, read by position through the same open file.
    ImageVerifier verifier;
    HeaderChoice choice;
    std::string reason;
    const HeaderMap map = MapOption(options.map);
    if (!ChooseMadeHeader(verifier, in.Fd(), in.Size(), map, choice, reason)) {
        return Refuse(kExitImageNotOpened, "cannot read " + image + ": " + reason + ".");
    }
    // Data that looks like no image is refused only while the map is left to the data. A map named
    // by the user counts as the decision to go ahead.
    if (!choice.looksLikeAnImage && map == HeaderMap::kByTheData) {
        return Refuse(kExitPartFileFailed,
                      NotAnImage(image) + " Name its map (--map) to make it anyway.");
    }
    // Only a warning: the file is still made and the exit status is not changed by it.
    if (choice.map == CartridgeMap::kExHiRom) {
        io::WriteStderr("dravlet-cli: " + image +
                        " has an ExHiROM layout: its copier header says HiROM, and the copier may "
                        "not run it.\n");
    }
    const MadeHeader made = choice.made;

    // A size of the whole image or more makes one part file (and cannot overflow here).
    const uint64_t perPart =
        options.split > 0 && options.split < blocks ? options.split * kBlocksPerMbit : blocks;
    // Rounds up, so that a remainder gets a part of its own. A 12 Mbit image is 192 blocks; with
    // --split 8, perPart is 128 and (192 + 127) / 128 gives 2 parts.
    const uint64_t parts = (blocks + perPart - 1) / perPart;
    // A 32 Mbit image is 512 blocks: --split 3 would need 11 parts and is refused, while --split 4
    // needs 8 and passes.
    if (parts > kMostSplitParts) {
        return Refuse(kExitUsage, "--split " + std::to_string(options.split) + " would make " +
                                      std::to_string(parts) + " part files of " + image +
                                      "; they can be named .1 to .9 only: give a larger size.");
    }
    // The size shown is rounded up to whole Mbit, so 20 blocks are reported as 2 Mbit. The single
    // part is still made, under the name ending in .1, since --split was given.
    if (options.split > 0 && parts == 1) {
        io::WriteStderr(
            "dravlet-cli: --split " + std::to_string(options.split) + ": the image is only " +
            std::to_string((blocks + kBlocksPerMbit - 1) / kBlocksPerMbit) + " Mbit: one part.\n");
    }
    const std::vector<std::string> names =
        options.split > 0 ? PartNames(output, parts) : std::vector{output};
    // Every name is checked before the first file is made, so one existing part file stops the
    // whole set instead of leaving new parts beside old ones.
    for (const std::string& name : names) {
        if (const int status = CheckOutput(name, options.force, {&in})) {
            return status;
        }
    }

    // The parts' headers differ only in block count and in whether more follows. For 192 blocks at
    // 128 per part, the first says 128 with more to come and the second 64 as the last. The list
    // is kept because both the writing and the report below use it.
    std::vector<MadeHeader> headers;
    for (uint64_t part = 0; part < parts; ++part) {
        MadeHeader header = made;
        header.blocks = static_cast<uint32_t>(std::min(perPart, blocks - part * perPart));
        header.moreParts = part + 1 < parts;
        headers.push_back(header);
    }
    const int status = MakeOutputs(names, options.force, [&](std::size_t part, OutputFile& out) {
        CopierHeader header;
        MakeCopierHeader(headers[part], header.data());
        if (const int written = WriteOut(out, header.data(), header.size())) {
            return written;
        }
        // The start follows from full parts, since only the last part can be shorter: the second
        // part at 128 blocks each starts at byte 1048576. The size passed is all that remains of
        // the image, and padded is what ends the copy at this part.
        const auto start = static_cast<off_t>(part * perPart * kCopierBlockSize);
        const auto padded = static_cast<off_t>(headers[part].blocks * kCopierBlockSize);
        return CopyPadded(in, start, in.Size() - start, padded, out);
    });
    // The names are reported only after the whole set was made, so standard output lists no file
    // of a failed run.
    if (status == kExitDone) {
        for (std::size_t part = 0; part < names.size(); ++part) {
            console.Write("Made " + names[part] + " (" + DescribeMadeHeader(headers[part]) +
                          (headers[part].moreParts ? "; a further part file follows" : "") +
                          ").\n");
        }
    }
    return status;
}

// Writes the data behind one copier header to a new file. The file is opened as the first link of
// a part chain, which brings its header along, and is later handed over as a plain input so that
// it is not opened a second time.
int Strip(StandardOutput& console, const std::string& file, OutputNames& outputs, bool force) {
    int chosen = kExitDone;
    const std::string image = OneImage(file, kExitWrongKind, chosen);
    if (image.empty()) {
        return chosen;
    }
    const std::string out = outputs.For(file, image);
    if (out.empty()) {
        return kExitOutputFailed;
    }
    PartChain chain(image, OpenNamedImage);
    ChainPart part;
    std::string reason;
    if (chain.Next(part, reason) != PartChain::Step::kPart) {
        return Refuse(kExitImageNotOpened, "cannot open " + file + ": " + reason + ".");
    }
    if (part.headerless) {
        return Refuse(kExitWrongKind, file + " has no copier header: its length, " +
                                          Bytes(part.Size()) +
                                          ", is a multiple of 1024, as a bare image's is.");
    }
    // The last part of a set carries no mark that more follows, so the test of that mark below
    // would let it through; only its place in the set shows that it is a fragment.
    if (const PlaceInSet place = FindPlaceInSet(image, OpenNamedImage); place.number > 1) {
        return Refuse(kExitWrongKind,
                      LaterPartText(image, place, kJoinFrom) + ", then strip the joined file.");
    }
    // A file that is nothing but a header is refused too, as its image would be 0 bytes long. This
    // also keeps the size computed below above zero.
    if (part.Size() <= static_cast<off_t>(kCopierHeaderSize)) {
        return Refuse(kExitWrongKind, file + " holds no image after a copier header: it is " +
                                          Bytes(part.Size()) + " long.");
    }
    if (static_cast<uint64_t>(part.Size()) > kLargestCopierFileSize) {
        return Refuse(kExitWrongKind, file + " is too large for a copier file: its " +
                                          Bytes(part.Size()) +
                                          " are more than a copier header and the 65535 blocks "
                                          "of 8 KB that it can count.");
    }
    if (part.MorePartsFollow()) {
        return Refuse(kExitWrongKind,
                      file +
                          " is one part file of a split image: its copier header says a "
                          "further part file follows. Join the parts first (dravlet-cli join " +
                          file + " -o OUT), then strip the joined file.");
    }
    // The rule the upload and join follow: a header whose count says nothing of the data, or more
    // than the file holds, is no copier file's.
    if (const std::string refusal = PartRefusal(part); !refusal.empty()) {
        return Refuse(kExitWrongKind, file + " was not stripped: " + refusal + ".");
    }
    InputFile in;
    // The open file moves from part into in, so every test that reads part has to come before this
    // line.
    in.Adopt(std::move(part));
    if (const int status = CheckOutput(out, force, {&in})) {
        return status;
    }
    // The length comes from the file and not from the header's block count. Size and padded size
    // are equal in the copy below, so no zeros are added and the last chunk may be shorter than a
    // block.
    const off_t size = in.Size() - static_cast<off_t>(kCopierHeaderSize);
    const int status = MakeOutputs({out}, force, [&](std::size_t, OutputFile& made) {
        return CopyPadded(in, kCopierHeaderSize, size, size, made);
    });
    if (status == kExitDone) {
        console.Write("Made " + out + " (" + Bytes(size) + ", without the copier header).\n");
    }
    return status;
}

// One part file of a chain, with the blocks its header counts.
struct Part {
    InputFile file;
    uint32_t blocks = 0;
};

// Makes one copier file from a chain of part files. CheckChain opens and checks the whole chain
// first; the result is then the first header, adjusted, followed by each part's data without its
// own header.
int Join(StandardOutput& console, const std::string& first, OutputNames& outputs, bool force) {
    // The chain as the upload walks it: from the file the first part's name stands for.
    int chosen = kExitDone;
    const std::string image = ChosenImage(first, kExitWrongKind, chosen);
    if (image.empty()) {
        return chosen;
    }
    const std::string out = outputs.For(first, image);
    if (out.empty()) {
        return kExitOutputFailed;
    }
    CheckedChain chain;
    const ChainFailure failure = CheckChain(image, chain, OpenNamedImage);
    // The kinds are separated by exit status: a part that cannot be found or opened is an open
    // failure, while parts that do not fit together are input of the wrong kind.
    switch (failure.kind) {
        case ChainFailure::kNone:
            break;
        case ChainFailure::kFirstNotOpened:
        case ChainFailure::kNotOpened:
            return Refuse(kExitImageNotOpened,
                          "cannot open " + failure.path + ": " + failure.reason + ".");
        case ChainFailure::kNoName:
            return Refuse(kExitImageNotOpened,
                          "the image goes on after the part file " + failure.path +
                              ", but no name for a further part file follows from its name.");
        case ChainFailure::kRefused:
            return Refuse(kExitWrongKind,
                          failure.path + " was not joined: " + failure.reason + ".");
        case ChainFailure::kTooManyBlocks:
        case ChainFailure::kDisagreement:
            return Refuse(kExitWrongKind, "the image was not joined: " + failure.reason + ".");
        case ChainFailure::kLaterPart:
            return Refuse(kExitWrongKind,
                          LaterPartText(failure.path, failure.place, kJoinFrom) + ".");
    }
    // A bare image can come through the chain check without a failure, so it is turned away here,
    // before its header is taken as the joined file's.
    if (chain.parts.front().headerless) {
        return Refuse(kExitWrongKind, first + " has no copier header: its length, " +
                                          Bytes(chain.parts.front().Size()) +
                                          ", is a multiple of 1024, as a bare image's is.");
    }
    const uint64_t total = chain.blocks;
    // A copy, taken before the loop below moves the parts out of the chain.
    CopierHeader joined = chain.parts.front().header;
    std::vector<std::unique_ptr<Part>> parts;
    for (ChainPart& chained : chain.parts) {
        auto part = std::make_unique<Part>();
        // The count is read before Adopt takes the chained part over; the writing below relies on
        // this saved value.
        part->blocks = HeaderBlockCount(chained.header.data());
        part->file.Adopt(std::move(chained));
        parts.push_back(std::move(part));
    }
    // The first part's header stands for the whole image, now in one file.
    joined[kModeField] &= static_cast<unsigned char>(~kModeMoreParts);
    // The first header counted its own part only. Parts of 128 and 64 blocks give 192 here, which
    // must match the blocks written below.
    SetHeaderBlockCount(joined.data(), static_cast<uint32_t>(total));

    // All parts are passed as inputs, so that the output cannot replace any of them, for instance
    // when -o names the second part file.
    std::vector<const InputFile*> inputs;
    inputs.reserve(parts.size());
    for (const auto& part : parts) {
        inputs.push_back(&part->file);
    }
    if (const int status = CheckOutput(out, force, inputs)) {
        return status;
    }
    const int status = MakeOutputs({out}, force, [&](std::size_t, OutputFile& file) {
        if (const int written = WriteOut(file, joined.data(), joined.size())) {
            return written;
        }
        // Each part gives the blocks its header counts, as the upload sends them.
        for (const auto& part : parts) {
            const auto padded = static_cast<off_t>(part->blocks * kCopierBlockSize);
            const off_t held = part->file.Size() - static_cast<off_t>(kCopierHeaderSize);
            // Data beyond the header's count is left out, and a short last block is filled with
            // zeros. With a count of 2 blocks, or 16384 bytes, a part holding 20000 bytes gives
            // its first 16384, and one holding 15000 gives these and 1384 zeros.
            if (const int copied = CopyPadded(part->file, kCopierHeaderSize, std::min(held, padded),
                                              padded, file)) {
                return copied;
            }
        }
        // All returns of a lambda must have the same deduced type, and the others return int.
        return static_cast<int>(kExitDone);
    });
    if (status == kExitDone) {
        console.Write("Made " + out + " (" + PartFiles(parts.size()) + ", " + Blocks(total) +
                      ").\n");
    }
    return status;
}

void AddOutputOptions(CLI::App& command, std::string& out, bool& force) {
    command.add_option("-o,--output", out, "the file to make, or the folder for the outputs")
        ->type_name("OUT");
    command.add_flag("-f,--force", force, "replace an output that exists");
}

// Runs the tool on each input in turn, each with its output; the exit status is the highest of
// theirs, and an interruption ends the run.
int ForEachInput(const std::vector<std::string>& inputs, const std::string& option,
                 const char* extension,
                 const std::function<int(const std::string&, OutputNames&)>& tool) {
    // One object serves all inputs, as the meaning of -o depends on how many there are. Prepare
    // must succeed before a tool asks it for a name.
    OutputNames outputs(option, inputs.size(), extension);
    if (const int status = outputs.Prepare()) {
        return status;
    }
    int worst = kExitDone;
    for (const std::string& input : inputs) {
        const int status = tool(input, outputs);
        // A refused input does not stop the others: if the second of three images is refused, the
        // third is still tried and the refusal's status is returned at the end.
        worst = std::max(worst, status);
        // Statuses from kExitSignalBase on stand for an interruption, so other failures must stay
        // below it or they would end the run as well.
        if (status >= kExitSignalBase) {
            break;
        }
    }
    return worst;
}

}  // namespace

// The validator follows the CLI11 convention that an empty string accepts the value and any other
// text is the error shown. Only the two lower case spellings pass.
CLI::Option* AddMapOption(CLI::App& command, std::string& map) {
    return command.add_option("--map", map, "the map for the copier header made")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return value == "lorom" || value == "hirom"
                           ? std::string()
                           : "the map is lorom or hirom, not " + value;
            },
            ""))
        ->type_name("{lorom,hirom}");
}

// Any text other than hirom counts as LoROM, so this relies on the check in AddMapOption having
// let through nothing else. An option that was not given arrives as an empty string and leaves the
// map to the data.
HeaderMap MapOption(const std::string& map) {
    return map.empty()      ? HeaderMap::kByTheData
           : map == "hirom" ? HeaderMap::kHiRom
                            : HeaderMap::kLoRom;
}

namespace {

// A part of 0 Mbit would hold nothing.
std::string AtLeastOneMbit(const std::string& text) {
    uint64_t mbit = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, mbit);
    // The number must fill the whole text: "8x" and "8.5" stop early, while "-1", an empty text
    // and a number beyond 64 bits give an error. Refusing 0 also keeps that value free to mean
    // that --split was not given.
    return error == std::errc{} && stop == end && mbit >= 1
               ? ""
               : "a part must be a whole number of at least 1 Mbit, not " + text;
}

void AddSwcOptions(CLI::App& command, Run& run) {
    // CLI11 writes into these options when it parses, after this function has returned. The
    // callback holds a share of them and so keeps them alive; run is held by reference and must
    // outlive the command.
    auto swc = std::make_shared<SwcOptions>();
    command.add_option("IMAGE", swc->images, "the images, without a copier header")->required();
    AddOutputOptions(command, swc->out, swc->force);
    AddMapOption(command, swc->map);
    command.add_option("--split", swc->split, "make part files of MBIT Mbit each (.1, .2, ...)")
        ->type_name("MBIT")
        ->check(AtLeastOneMbit);
    command.callback([&run, swc] {
        run.status = ForEachInput(swc->images, swc->out, "swc",
                                  [&run, swc](const std::string& image, OutputNames& outputs) {
                                      return Swc(run.out, image, *swc, outputs);
                                  });
    });
}

void AddStripOptions(CLI::App& command, Run& run) {
    auto strip = std::make_shared<SwcOptions>();
    command.add_option("FILE", strip->images, "the copier files")->required();
    AddOutputOptions(command, strip->out, strip->force);
    command.callback([&run, strip] {
        // The extension differs from the other two tools because the output is a bare image and no
        // copier file.
        run.status = ForEachInput(strip->images, strip->out, "sfc",
                                  [&run, strip](const std::string& file, OutputNames& outputs) {
                                      return Strip(run.out, file, outputs, strip->force);
                                  });
    });
}

void AddJoinOptions(CLI::App& command, Run& run) {
    auto join = std::make_shared<SwcOptions>();
    command.add_option("FIRST", join->images, "the first part file of each set")->required();
    AddOutputOptions(command, join->out, join->force);
    command.callback([&run, join] {
        // Each input is the start of a set of its own, so several names give several joined files
        // and not one.
        run.status = ForEachInput(join->images, join->out, "swc",
                                  [&run, join](const std::string& first, OutputNames& outputs) {
                                      return Join(run.out, first, outputs, join->force);
                                  });
    });
}

}  // namespace

// The fields are given by position: name, description, the function that adds the options,
// examples, and a closing note. The function is called with the command and the shared Run,
// through which the callback returns its status.
const Subcommand kSwcSubcommand = {
    "swc",
    "Make the copier file of an image without a copier header, for the copier's floppy drive: a "
    "copier header mapped as the image's data shows (--map names the map), then the image "
    "padded to whole 8 KB blocks.",
    AddSwcOptions,
    {{"dravlet-cli swc GAME.SFC --split 8",
      "Make the part files GAME.1, GAME.2, ... of 8 Mbit each for the copier's floppy drive."},
     {"dravlet-cli swc *.sfc -o out/", "Make the copier file of each image in the folder out."}},
    "OUT names the file to make, or the folder to make the outputs in (an existing one, or one "
    "named with a trailing /). --split MBIT makes part files of MBIT Mbit each, named by OUT's "
    "stem with .1, .2, ..."};
const Subcommand kStripSubcommand = {
    "strip",
    "Make the image without its copier header of a copier file.",
    AddStripOptions,
    {{"dravlet-cli strip GAME.SWC", "Make GAME.SFC, the image without its copier header."},
     {"dravlet-cli strip GAME.SWC -o plain/GAME.SFC", "Make it as plain/GAME.SFC."}},
    "OUT names the file to make, or the folder to make the outputs in (an existing one, or one "
    "named with a trailing /)."};
const Subcommand kJoinSubcommand = {
    "join",
    "Make one copier file of an image split over part files, its header counting all blocks.",
    AddJoinOptions,
    {{"dravlet-cli join GAME.1", "Join that set again into GAME.SWC."},
     {"dravlet-cli join GAME.1 -o WHOLE.SWC", "Join it into WHOLE.SWC."}},
    "The other part files of a set are found as transfer finds them. OUT names the file to make, "
    "or the folder to make the outputs in (an existing one, or one named with a trailing /)."};
