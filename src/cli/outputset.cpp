#include "outputset.h"

#include <cstring>
#include <memory>

#include "commands.h"
#include "interrupts.h"
#include "refusal.h"

namespace {

// Names files in the user's words: "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// What became of the files before the one that could not be put in place, in a sentence to add
// to the message. Without --force they are taken away again, so that no set is ever half one
// run's; with it they replaced what was there, which is gone.
std::string UndoPlaced(const std::vector<std::unique_ptr<OutputFile>>& files, std::size_t failed,
                       bool force) {
    std::vector<std::string> placed, removed, kept;
    for (std::size_t i = 0; i < failed; ++i) {
        placed.push_back(files[i]->Path());
        if (!force) {
            (files[i]->Withdraw() ? removed : kept).push_back(files[i]->Path());
        }
    }
    if (force && !placed.empty()) {
        return " Left: " + Listed(placed) + " from this run, the files from " +
               files[failed]->Path() + " on as they were; make the set again.";
    }
    std::string text;
    if (!removed.empty()) {
        text += " " + Listed(removed) + ", put in place by this run, " +
                (removed.size() == 1 ? "is" : "are") + " removed again.";
    }
    if (!kept.empty()) {
        text += " " + Listed(kept) + " could not be taken away again (changed meanwhile): the " +
                "set is mixed; make it again.";
    }
    return text;
}

// Why the file at path could not be put in place.
std::string PlacingFailure(const std::string& path, OutputFile::Placed placed,
                           const std::string& reason) {
    if (placed == OutputFile::Placed::kPathTaken) {
        return path +
               " was made by another program while this one wrote it; it is left as it is (give "
               "--force to replace it).";
    }
    return "cannot write " + path + ": " + reason + ".";
}

// Puts the written files in place one after the other. Where one cannot be, the ones before it
// are undone (UndoPlaced) and the message names them.
int PlaceAll(const std::vector<std::unique_ptr<OutputFile>>& files, bool force) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string reason;
        const OutputFile::Placed placed = files[i]->Commit(reason);
        if (placed == OutputFile::Placed::kPlaced) {
            continue;
        }
        return Refuse(kExitOutputFailed, PlacingFailure(files[i]->Path(), placed, reason) +
                                             UndoPlaced(files, i, force));
    }
    return kExitDone;
}

}  // namespace

int StopWhenInterrupted() {
    const int signal = InterruptsStopTheWork::Signal();
    if (signal == 0) {
        return kExitDone;
    }
    return Refuse(kExitSignalBase + signal,
                  "interrupted (" + std::string(strsignal(signal)) + "); nothing was made.");
}

int MakeOutputs(const std::vector<std::string>& paths, bool force,
                const std::function<int(std::size_t, OutputFile&)>& fill) {
    InterruptsStopTheWork interrupts;
    std::vector<std::unique_ptr<OutputFile>> files;
    std::string reason;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        files.push_back(std::make_unique<OutputFile>(
            paths[i], force ? OutputFile::Existing::kReplace : OutputFile::Existing::kKeep));
        OutputFile& file = *files.back();
        if (!file.Open(reason)) {
            return Refuse(kExitOutputFailed, "cannot write " + file.Path() + ": " + reason + ".");
        }
        if (const int status = fill(i, file)) {
            return status;
        }
        if (!file.Finish(reason)) {
            return Refuse(kExitOutputFailed, "cannot write " + file.Path() + ": " + reason + ".");
        }
    }
    if (const int status = StopWhenInterrupted()) {
        return status;
    }
    return PlaceAll(files, force);
}
