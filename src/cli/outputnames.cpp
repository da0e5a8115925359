/*
 * Works out the path each input's output goes to, and turns down an input whose output an earlier
 * one already has. Prepare comes first: it settles whether -o can serve the number of inputs and
 * makes a missing folder. For then builds one path per input from the option, the input's name and
 * the extension. For relies on that check, because an -o that names one file is handed back as it
 * is, without being entered in fGiven, the set by which repeated outputs are caught.
 */
#include "outputnames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "memberpath.h"
#include "refusal.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Keeps the slash, so that a name can be appended directly: roms/GAME.SFC gives roms/, while
// GAME.SFC gives an empty folder and the output stays relative.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's name without its extension, and the extension's letters (or, where it has none,
// as GAME.1, the name's) telling the case of the new one.
std::string WithExtension(const std::string& name, const std::string& extension) {
    // A dot in first place belongs to the name and starts no extension: .sfc is kept whole as the
    // stem and becomes .sfc.swc.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string old = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto hasLetters = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](unsigned char c) { return std::isalpha(c) != 0; });
    };
    const std::string& sample = hasLetters(old) ? old : stem;
    // One lower-case letter in the sample is enough for a lower-case extension: GAME.Sfc gives
    // GAME.swc.
    const bool upper =
        hasLetters(sample) && std::none_of(sample.begin(), sample.end(),
                                           [](unsigned char c) { return std::islower(c) != 0; });
    std::string added = extension;
    if (upper) {
        std::transform(added.begin(), added.end(), added.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    return stem + "." + added;
}

}  // namespace

OutputNames::OutputNames(std::string option, std::size_t inputs, std::string extension)
    : fOption(std::move(option)), fInputs(inputs), fExtension(std::move(extension)) {}

bool OutputNames::OptionIsFolder() const {
    return !fOption.empty() && (fOption.back() == '/' || IsFolder(fOption));
}

int OutputNames::Prepare() const {
    if (fInputs > 1 && !fOption.empty() && !OptionIsFolder()) {
        return Refuse(kExitUsage, "-o " + fOption + " names one file, and there are " +
                                      std::to_string(fInputs) +
                                      " inputs: name a folder (-o DIR/), or leave -o out to make "
                                      "each output beside its input.");
    }
    // Only a name ending in / passes both tests, since without the slash OptionIsFolder is true
    // just for a folder that is there. Missing parent folders are made too.
    if (OptionIsFolder() && !IsFolder(fOption)) {
        std::error_code error;
        std::filesystem::create_directories(fOption, error);
        if (error) {
            return Refuse(kExitOutputFailed,
                          "cannot make the folder " + fOption + ": " + error.message() + ".");
        }
    }
    return kExitDone;
}

std::string OutputNames::For(const std::string& given, const std::string& resolved) {
    if (!fOption.empty() && !OptionIsFolder()) {
        return fOption;
    }
    // An archive's member goes beside the archive, under the member's own name.
    MemberPathParts parts;
    const bool member = SplitMemberPath(resolved, parts);
    const std::string source = member ? parts.archive : given;
    const std::string name = WithExtension(NameOf(member ? parts.member : given), fExtension);
    const std::string folder =
        fOption.empty() ? FolderOf(source) : fOption + (fOption.back() == '/' ? "" : "/");
    std::string output = folder + name;
    // GAME.SFC and GAME.SMC in one folder both give GAME.SWC: the second insert fails, and the
    // empty result is how the caller learns of it.
    if (!fGiven.insert(output).second) {
        Refuse(kExitOutputFailed, output + " is made from an earlier input of this run; " + given +
                                      " is left: give it a run of its own.");
        return {};
    }
    return output;
}
