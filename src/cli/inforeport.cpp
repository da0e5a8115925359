/*
 * Turns the findings on an image, or the facts of a patch file, into text or into one JSON object
 * a line. Print and PrintPatch choose the form by fJson and clear fFirst, which keeps the text
 * form's blank line between entries and not before the first. Text goes to fOut piece by piece,
 * while JSON is gathered in fLine, which the Add methods extend between its Begin and End. Both
 * forms leave out the verdict, hashes and DAT match of an image that was not read whole.
 */
#include "inforeport.h"

#include <cstddef>
#include <utility>

#include "chips.h"
#include "copierheader.h"
#include "patchreport.h"
#include "standardoutput.h"
#include "verdict.h"

namespace {

// The title as the panel shows it, without the spaces that pad it to its 21 bytes.
std::string TrimmedTitle(const Identification& identification) {
    std::string title = identification.report.labels[kTitleLine];
    // For a title of spaces only, find_last_not_of gives npos, which plus 1 wraps to 0, so the
    // whole string is erased; "ABC  " gives 2 and is cut from 3 on.
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

// The label's key is its caption without the colon.
std::string LabelKey(const char* caption) {
    std::string key = caption;
    // back() on an empty string is undefined, so emptiness is tested first. "Title:" becomes
    // "Title", and a caption without a colon stays as it is.
    if (!key.empty() && key.back() == ':') {
        key.pop_back();
    }
    return key;
}

// The four hashes, one line each, their names after prefix.
std::string DigestLines(const char* prefix, const Digests& digests) {
    const std::pair<const char*, std::string> lines[] = {{"CRC32", HexCrc32(digests.crc32)},
                                                         {"MD5", Hex(digests.md5)},
                                                         {"SHA-1", Hex(digests.sha1)},
                                                         {"SHA-256", Hex(digests.sha256)}};
    std::string text;
    for (const auto& [name, value] : lines) {
        text += std::string(prefix) + name + ": " + value + "\n";
    }
    return text;
}

}  // namespace

InfoReport::InfoReport(StandardOutput& out, const ExamineOptions& options, bool json)
    : fOut(out), fOptions(options), fJson(json) {
    // The keys are made once here, as AddIdentified needs them again for each image.
    for (std::size_t line = 0; line < kPanelLineCount; ++line) {
        fLabelKeys[line] = LabelKey(kPanelCaptions[line]);
    }
}

InfoReport::~InfoReport() = default;

void InfoReport::Print(const Examined& examined) {
    if (fJson) {
        PrintJson(examined);
    } else {
        PrintText(examined);
    }
    fFirst = false;
}

void InfoReport::PrintText(const Examined& examined) {
    if (!fFirst) {
        fOut.Put('\n');
    }
    const Identification& identification = examined.identification;
    fOut.Write("File: " + examined.name + "\n");
    const std::string& console = identification.Console();
    fOut.Write(console);
    // The entry of an image that did not open ends with the console's text; its labels and chip
    // are not looked at.
    if (!examined.Opened()) {
        return;
    }
    // The console's text may lack a final newline, and the first caption must start on a line of
    // its own.
    if (console.empty() || console.back() != '\n') {
        fOut.Put('\n');
    }
    for (std::size_t line = 0; line < kPanelLineCount; ++line) {
        fOut.Write(kPanelCaptions[line]);
        fOut.Put(' ');
        fOut.Write(identification.report.labels[line]);
        fOut.Put('\n');
    }
    if (const char* chip = identification.cartridge.Chip()) {
        fOut.Write(ChipWarning(chip) + "\n");
    }
    if (!examined.whole) {
        return;
    }
    if (fOptions.verify) {
        fOut.Write(VerdictText(examined.verdict, PanelMap(identification.cartridge.h)));
    }
    if (fOptions.hash) {
        fOut.Write(DigestLines("", examined.hashes.data));
        // The file's hashes are tested for before they are dereferenced; the prefix tells the
        // second four lines apart, as in "Whole file MD5: ".
        if (examined.hashes.file) {
            fOut.Write(DigestLines("Whole file ", *examined.hashes.file));
        }
    }
    if (fOptions.dats != nullptr) {
        fOut.Write(DatLine(examined.match) + "\n");
    }
}

// One object a line, its keys always in the same order, written straight into one buffer that
// serves the whole batch. Nothing identified: the path, the message and the error only. What
// could not be read whole for has no key.
void InfoReport::PrintJson(const Examined& examined) {
    const Identification& identification = examined.identification;
    fLine.Begin();
    fLine.Key("path");
    fLine.String(examined.name);
    fLine.Key("console");
    fLine.String(identification.Console());
    if (!examined.Opened()) {
        fLine.Key("error");
        fLine.String(examined.notOpened);
    } else {
        AddIdentified(identification);
    }
    if (examined.whole) {
        if (fOptions.verify) {
            AddVerdict(examined.verdict, identification.cartridge.h);
        }
        if (fOptions.hash) {
            AddHashes(examined.hashes);
        }
        if (fOptions.dats != nullptr) {
            AddMatch(examined.match);
        }
    }
    // The view End gives points into fLine's buffer, so it is written out before the next Begin
    // reuses that buffer.
    fOut.Write(fLine.End());
    fOut.Put('\n');
}

void InfoReport::AddIdentified(const Identification& identification) {
    fLine.Key("labels");
    fLine.BeginObject();
    for (std::size_t line = 0; line < kPanelLineCount; ++line) {
        // Key writes its text unescaped, so a caption with a quote or a backslash in it would
        // break the line.
        fLine.Key(fLabelKeys[line]);
        fLine.String(identification.report.labels[line]);
    }
    fLine.EndObject();
    const Cartridge& cartridge = identification.cartridge;
    const std::pair<const char*, long long> integers[] = {
        {"format", cartridge.format},   {"h", cartridge.h},         {"kk", cartridge.kk},
        {"hdrbase", cartridge.hdrbase}, {"mbit", cartridge.mbit},   {"ramsize", cartridge.ramsize},
        {"country", cartridge.country}, {"maker", cartridge.maker}, {"version", cartridge.version}};
    for (const auto& [key, value] : integers) {
        fLine.Key(key);
        fLine.Integer(value);
    }
    fLine.Key("filembit");
    // Number writes a double, so a whole value keeps its point: 8 appears as 8.0.
    fLine.Number(cartridge.filembit);
    fLine.Key("bytes");
    fLine.Integer(identification.length);
    fLine.Key("header");
    fLine.Bool(HasCopierHeader(identification.length));
    fLine.Key("map");
    // Any h but 1 is told as LoROM.
    fLine.String(cartridge.h == 1 ? "HiROM" : "LoROM");
    fLine.Key("title");
    // The labels above hold the same title untrimmed.
    fLine.String(TrimmedTitle(identification));
    fLine.Key("chip");
    // The key is already written, so it needs a value in both cases: null when there is no chip.
    if (const char* chip = cartridge.Chip()) {
        fLine.String(chip);
    } else {
        fLine.Null();
    }
    fLine.Key("image");
    fLine.Bool(identification.LooksLikeAnImage());
}

// The map written here is the verdict's own, while the one AddIdentified writes comes from h;
// agrees tells whether the verdict's is the one PanelMap gives for h.
void InfoReport::AddVerdict(const Verdict& verdict, int h) {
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

// Adds its keys to whichever object is open: AddHashes calls it once for the hash object itself
// and once for the file object inside it.
void InfoReport::AddDigests(const Digests& digests) {
    fLine.Key("crc32");
    fLine.String(HexCrc32(digests.crc32));
    fLine.Key("md5");
    fLine.String(Hex(digests.md5));
    fLine.Key("sha1");
    fLine.String(Hex(digests.sha1));
    fLine.Key("sha256");
    fLine.String(Hex(digests.sha256));
    fLine.Key("bytes");
    fLine.Integer(static_cast<long long>(digests.bytes));
}

// The data's hashes, and under "file" the whole file's (null for a file without a copier header,
// whose whole file is its data).
void InfoReport::AddHashes(const ImageHashes& hashes) {
    fLine.Key("hash");
    fLine.BeginObject();
    AddDigests(hashes.data);
    fLine.Key("file");
    if (hashes.file) {
        fLine.BeginObject();
        AddDigests(*hashes.file);
        fLine.EndObject();
    } else {
        fLine.Null();
    }
    fLine.EndObject();
}

void InfoReport::AddMatch(const DatMatch& match) {
    // An empty text becomes null, so the key is still there when the match has no such name.
    const auto stringOrNull = [this](const std::string& value) {
        if (value.empty()) {
            fLine.Null();
        } else {
            fLine.String(value);
        }
    };
    fLine.Key("dat");
    fLine.BeginObject();
    fLine.Key("game");
    stringOrNull(match.game);
    fLine.Key("rom");
    stringOrNull(match.rom);
    fLine.Key("status");
    fLine.String(DatStatusName(match.status));
    fLine.Key("matched_by");
    stringOrNull(MatchedByName(match));
    fLine.EndObject();
}

// A null facts selects the damaged form, and only then is damaged used; size matters only with
// facts. Sharing fFirst with Print keeps the blank lines right when patches and images are mixed.
void InfoReport::PrintPatch(const std::string& name, off_t size, const PatchFacts* facts,
                            const std::string& damaged) {
    if (fJson) {
        fLine.Begin();
        fLine.Key("path");
        fLine.String(name);
        if (facts != nullptr) {
            AddPatchFacts(fLine, *facts, size);
        } else {
            fLine.Key("error");
            fLine.String(damaged);
        }
        fOut.Write(fLine.End());
        fOut.Put('\n');
    } else {
        if (!fFirst) {
            fOut.Put('\n');
        }
        fOut.Write("File: " + name + "\n" +
                   (facts != nullptr ? PatchFactsText(*facts, size)
                                     : "Patch: damaged: " + damaged + "\n"));
    }
    fFirst = false;
}
