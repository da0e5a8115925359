/*
 * Gathers files from named paths into one list, in which entries to take and problems stand side
 * by side in the order they were met. Named handles a path as given and passes folders to Folder,
 * which calls itself for subfolders. One Walk serves all the paths, so its set of walked folders
 * spans them. A problem is recorded and the walk goes on.
 */
#include "folderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "filekinds.h"

namespace {

struct DirectoryClose {
    void operator()(DIR* directory) const { closedir(directory); }
};

class Walk {
public:
    explicit Walk(std::vector<WalkEntry>& entries) : fEntries(entries) {}

    // A path as the user gave it, followed if it is a link.
    void Named(const std::string& path) {
        struct stat status;
        if (stat(path.c_str(), &status) != 0) {
            Problem(path, std::strerror(errno));
        } else if (S_ISREG(status.st_mode)) {
            fEntries.push_back({path, {}});
        } else if (S_ISDIR(status.st_mode)) {
            Folder(path, status);
        } else {
            Problem(path, "it is neither a file nor a folder");
        }
    }

private:
    void Problem(const std::string& path, const std::string& reason) {
        fEntries.push_back({path, reason});
    }

    void Folder(const std::string& path, const struct stat& status) {
        // Device and inode identify a folder whatever path led to it, so one named twice, or named
        // along with its parent, is walked once. Marking it before its content is read is what
        // stops a loop.
        if (!fWalked.insert({status.st_dev, status.st_ino}).second) {
            return;
        }
        const std::unique_ptr<DIR, DirectoryClose> directory(opendir(path.c_str()));
        if (directory == nullptr) {
            Problem(path, std::strerror(errno));
            return;
        }
        std::vector<std::string> names;
        // readdir returns null both at the end and on failure; only errno, cleared beforehand,
        // tells them apart. Names read before a failure are still taken.
        errno = 0;
        while (const dirent* entry = readdir(directory.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        if (errno != 0) {
            Problem(path, std::strerror(errno));
        }
        std::sort(names.begin(), names.end());

        // Avoids a doubled slash for a folder given as "roms/" or "/". path is not empty here,
        // since stat would have failed on it.
        const std::string prefix = path.back() == '/' ? path : path + "/";
        const int folder = dirfd(directory.get());
        for (const std::string& name : names) {
            struct stat child;
            // Looked up from the open folder and without following links, so a link is neither a
            // folder nor a regular file below and drops out.
            if (fstatat(folder, name.c_str(), &child, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;  // gone since the folder was read
            }
            if (S_ISDIR(child.st_mode)) {
                Folder(prefix + name, child);
            } else if (S_ISREG(child.st_mode) && KindOfName(name) != FileKind::kOther) {
                fEntries.push_back({prefix + name, {}});
            }
        }
    }

    std::vector<WalkEntry>& fEntries;
    std::set<std::pair<dev_t, ino_t>> fWalked;
};

}  // namespace

std::vector<WalkEntry> CollectFiles(const std::vector<std::string>& paths) {
    std::vector<WalkEntry> entries;
    Walk walk(entries);
    for (const std::string& path : paths) {
        walk.Named(path);
    }
    return entries;
}
