#include "chosenpath.h"

#include <Entry.h>
#include <Path.h>

#include <cstdio>

#include "archivereader.h"
#include "commands.h"
#include "interrupts.h"
#include "memberpath.h"
#include "namedimage.h"
#include "terminaltext.h"

std::string ChosenPath(const std::string& file) {
    entry_ref ref;
    if (get_ref_for_path(file.c_str(), &ref) != B_OK) {
        return file;  // no entry for it (its folder is gone): the message names it as given
    }
    BPath path;
    // With true, BEntry follows the link; if that yields no path, the link's own is taken.
    if (BEntry(&ref, true).GetPath(&path) != B_OK) {
        BEntry(&ref).GetPath(&path);
    }
    // Path() is null when both attempts failed, and a std::string cannot be built from null.
    return path.Path() != nullptr ? path.Path() : "";
}

std::string OneImage(const std::string& name, int refusedStatus, int& status) {
    const ImageChoice choice = ChooseImage(name);
    if (choice.kind == ImageChoice::Kind::kImage) {
        status = kExitDone;
        return choice.image;
    }
    io::WriteStderr("dravlet-cli: " + choice.refusal + "\n");
    status = choice.kind == ImageChoice::Kind::kUnreadable ? kExitImageNotOpened : refusedStatus;
    // An archive whose read a signal stopped ends the action as the signal ends it elsewhere.
    if (const int signal = InterruptsStopTheWork::Signal();
        signal != 0 && choice.kind == ImageChoice::Kind::kUnreadable) {
        status = kExitSignalBase + signal;
    }
    return {};
}

std::string ChosenImage(const std::string& file, int refusedStatus, int& status) {
    MemberPathParts parts;
    return OneImage(SplitMemberPath(file, parts)
                        ? MemberPath(ChosenPath(parts.archive), parts.member)
                        : ChosenPath(file),
                    refusedStatus, status);
}
