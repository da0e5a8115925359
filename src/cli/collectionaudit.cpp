#include "collectionaudit.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "archivereader.h"
#include "datsources.h"
#include "filedescriptor.h"
#include "filekinds.h"
#include "folderwalk.h"
#include "imageexaminer.h"
#include "imagefile.h"
#include "memberpath.h"
#include "namedimage.h"
#include "terminaltext.h"

namespace {

constexpr const char* kStateNames[kAuditStateCount] = {"have", "misnamed", "unknown", "bad",
                                                       "missing"};

// The last part of a path, without what follows its last '.'.
std::string Stem(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        last.erase(dot);
    }
    return last;
}

std::string GameKey(const std::string& datFile, const std::string& game) {
    return datFile + '\0' + game;
}

// A DAT that cannot be read ends the run before any image: said with the DAT and why.
}  // namespace

const char* AuditStateName(AuditState state) {
    return kStateNames[static_cast<std::size_t>(state)];
}

std::optional<AuditState> AuditStateNamed(const std::string& name) {
    for (std::size_t i = 0; i < kAuditStateCount; ++i) {
        if (name == kStateNames[i]) {
            return static_cast<AuditState>(i);
        }
    }
    return std::nullopt;
}

bool HasTheGamesName(const std::string& fileName, const DatMatch& match) {
    const std::string stem = Stem(fileName);
    return stem == Stem(match.rom) || stem == match.game;
}

bool CollectionAudit::LoadDats(const std::vector<std::string>& files, const char* command) {
    fCommand = command;
    // Each game is kept with its roms for what is missing, then the DAT goes to the index.
    const DatVisit take = [this](Dat&& parsed) {
        for (const DatRom& rom : parsed.roms) {
            const auto [place, added] =
                fGameByKey.try_emplace(GameKey(parsed.file, rom.game), fGames.size());
            if (added) {
                fGames.push_back({parsed.file, parsed.name, rom.game, {}});
            }
            fGames[place->second].roms.push_back(rom);
        }
        fIndex.Add(std::move(parsed));
    };
    for (const std::string& file : files) {
        std::string error;
        if (!ReadNamedDats(file, take, error)) {
            io::WriteStderr(std::string("dravlet-cli ") + command + ": " + error + "\n");
            return false;
        }
    }
    fFound.assign(fGames.size(), false);
    return true;
}

// The images under the paths, each opened as info opens it and handed to the examiner with only
// the DATs asked of it.
struct CollectionAudit::Walker {
    CollectionAudit& audit;
    const std::function<void(const AuditLine&)>& visit;
    ImageExaminer examiner;

    void Take(const std::string& name) {
        MemberPathParts parts;
        if (SplitMemberPath(name, parts)) {
            std::string reason;
            const FileDescriptor image = OpenNamedImage(name, reason);
            if (!image.IsOpen()) {
                NotRead(reason);
                return;
            }
            TakeOpen(name, parts.member, true, image.Get());
            return;
        }
        off_t length = 0;
        int error = 0;
        const FileDescriptor file = OpenImageFile(name.c_str(), length, error);
        if (!file.IsOpen()) {
            NotRead("\"" + name + "\" could not be opened as an image: " +
                    (error != 0 ? std::strerror(error) : "it is not a regular file"));
        } else if (IsArchiveKind(KindOfName(name))) {
            TakeArchive(name, file.Get());
        } else {
            Match(name, name, false, file.Get(), length);
        }
    }

    void TakeArchive(const std::string& path, int archive) {
        ArchiveFailure failure;
        const bool read = ReadArchiveImages(
            archive, path,
            [&](const std::string& member, FileDescriptor image, const ArchiveFailure& refused) {
                if (!image.IsOpen()) {
                    NotRead(refused.message);
                } else {
                    TakeOpen(MemberPath(path, member), member, true, image.Get());
                }
            },
            failure);
        if (!read) {
            NotRead(failure.message);
        }
    }

    void TakeOpen(const std::string& name, const std::string& fileName, bool member, int image) {
        struct stat status;
        if (fstat(image, &status) != 0) {
            NotRead(name + ": " + std::strerror(errno));
            return;
        }
        Match(name, fileName, member, image, status.st_size);
    }

    void Match(const std::string& name, const std::string& fileName, bool member, int image,
               off_t length) {
        const Examined examined = examiner.Examine(name, fileName, image, length);
        if (!examined.whole) {
            NotRead("\"" + name + "\" could not be read whole: " + examined.readError);
            return;
        }
        const DatMatch& match = examined.match;
        AuditLine line;
        line.path = name;
        line.member = member;
        line.game = match.game;
        line.rom = match.rom;
        line.datFile = match.datFile;
        switch (match.status) {
            case DatStatus::kVerified:
                line.state =
                    HasTheGamesName(fileName, match) ? AuditState::kHave : AuditState::kMisnamed;
                line.matchedBy = MatchedByName(match);
                Found(match);
                break;
            case DatStatus::kDataDiffers:
                line.state = AuditState::kBad;
                break;
            case DatStatus::kNotFound:
                line.state = AuditState::kUnknown;
                break;
        }
        visit(line);
    }

    void Found(const DatMatch& match) {
        const auto place = audit.fGameByKey.find(GameKey(match.datFile, match.game));
        if (place != audit.fGameByKey.end()) {
            audit.fFound[place->second] = true;
        }
    }

    void NotRead(const std::string& reason) {
        ++audit.fNotRead;
        io::WriteStderr(std::string("dravlet-cli ") + audit.fCommand + ": " + reason + "\n");
    }
};

void CollectionAudit::Walk(const std::vector<std::string>& paths,
                           const std::function<void(const AuditLine&)>& visit) {
    ExamineOptions options;
    options.dats = &fIndex;
    Walker walker{*this, visit, ImageExaminer(options)};
    for (const WalkEntry& entry : CollectFiles(paths)) {
        MemberPathParts parts;
        // An "ARCHIVE:MEMBER" is no path the walk can find, but names an image all the same.
        if (entry.problem.empty() || SplitMemberPath(entry.path, parts)) {
            walker.Take(entry.path);
        } else {
            walker.NotRead(entry.path + ": " + entry.problem);
        }
    }
}

std::vector<const DatGame*> CollectionAudit::Missing() const {
    std::vector<const DatGame*> missing;
    for (std::size_t i = 0; i < fGames.size(); ++i) {
        if (!fFound[i]) {
            missing.push_back(&fGames[i]);
        }
    }
    return missing;
}
