// A collection set against its DATs, as check and rename see it: every image found under the
// paths given (files, archives, folders walked as info -r walks them) matched as info --dat
// matches it, and told in one of five states; then the games that no image stood for.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "datfile.h"
#include "datindex.h"

enum class AuditState { kHave, kMisnamed, kUnknown, kBad, kMissing };
constexpr std::size_t kAuditStateCount = 5;

// "have", "misnamed", "unknown", "bad", "missing".
const char* AuditStateName(AuditState state);
// The state named name; none for a name that is no state.
std::optional<AuditState> AuditStateNamed(const std::string& name);

// One game of a DAT, with its ROMs as the DAT lists them (those never dumped left out).
struct DatGame {
    std::string datFile;
    std::string datName;  // the name the DAT's header gives itself
    std::string name;
    std::vector<DatRom> roms;
};

// One line of the audit: an image found, or a game of the DATs that none stood for.
struct AuditLine {
    AuditState state = AuditState::kUnknown;
    // The image as it is shown ("ARCHIVE:MEMBER" for a member); empty for a missing game.
    std::string path;
    bool member = false;  // inside an archive
    // The game the data is that of (have, misnamed), the one the name is that of (bad), or the
    // one missing; empty for unknown. rom is the ROM's name within it (empty for missing).
    std::string game;
    std::string rom;
    std::string datFile;
    std::string matchedBy;  // "sha1", "size+crc32", with "+header": only for have and misnamed
};

// "have" wants the file's name, without its extension, to be the ROM's name without its own, or
// the game's name: a DAT names a ROM "GAME.sfc" and collectors keep either.
bool HasTheGamesName(const std::string& fileName, const DatMatch& match);

class CollectionAudit {
public:
    // Reads every DAT named, before any image; false, with a note on standard error naming the
    // DAT, its line and the reason, when one cannot be read or parsed. command names the
    // subcommand in the note.
    bool LoadDats(const std::vector<std::string>& files, const char* command);

    // Each image under paths, in order, told to visit as it is matched. What cannot be opened,
    // read or walked gets a note on standard error and counts as not read.
    void Walk(const std::vector<std::string>& paths,
              const std::function<void(const AuditLine&)>& visit);

    // The games of the DATs, in their order, that no image was found to be (a game whose name
    // only a bad image has is missing too: its data is still to be found).
    std::vector<const DatGame*> Missing() const;
    std::size_t NotRead() const { return fNotRead; }
    const std::vector<DatGame>& Games() const { return fGames; }

private:
    struct Walker;

    DatIndex fIndex;
    std::vector<DatGame> fGames;
    // A game by its DAT's file and its name, joined by a NUL that neither holds.
    std::unordered_map<std::string, std::size_t> fGameByKey;
    std::vector<bool> fFound;
    std::size_t fNotRead = 0;
    const char* fCommand = "";
};
