#include "folderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

    void Path(const std::string& path) {
        struct stat status;
        if (stat(path.c_str(), &status) != 0) {
            Problem(path, std::strerror(errno));
        } else if (S_ISREG(status.st_mode)) {
            fEntries.push_back({path, {}});
        } else if (!S_ISDIR(status.st_mode)) {
            Problem(path, "it is neither a file nor a folder");
        } else if (char* real = realpath(path.c_str(), nullptr); real == nullptr) {
            Problem(path, std::strerror(errno));
        } else {
            fRoot = real;
            std::free(real);
            Folder(path, status);
        }
    }

private:
    void Problem(const std::string& path, const std::string& reason) {
        fEntries.push_back({path, reason});
    }

    // Whether the place a link leads to lies in the tree being walked.
    bool InsideRoot(const std::string& path) const {
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            return false;  // a link to nothing leads nowhere to walk
        }
        const std::string target = real;
        std::free(real);
        return target == fRoot || (target.size() > fRoot.size() &&
                                   target.compare(0, fRoot.size(), fRoot) == 0 &&
                                   (fRoot == "/" || target[fRoot.size()] == '/'));
    }

    void Folder(const std::string& path, const struct stat& status) {
        if (!fWalked.insert({status.st_dev, status.st_ino}).second) {
            return;
        }
        const std::unique_ptr<DIR, DirectoryClose> directory(opendir(path.c_str()));
        if (directory == nullptr) {
            Problem(path, std::strerror(errno));
            return;
        }
        std::vector<std::string> names;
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

        const std::string prefix = path.back() == '/' ? path : path + "/";
        const int folder = dirfd(directory.get());
        for (const std::string& name : names) {
            const std::string child = prefix + name;
            struct stat childStatus;
            if (fstatat(folder, name.c_str(), &childStatus, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;  // gone since the folder was read
            }
            if (S_ISLNK(childStatus.st_mode) &&
                (!InsideRoot(child) || stat(child.c_str(), &childStatus) != 0)) {
                continue;
            }
            if (S_ISDIR(childStatus.st_mode)) {
                Folder(child, childStatus);
            } else if (S_ISREG(childStatus.st_mode) && KindOfName(name) != FileKind::kOther) {
                fEntries.push_back({child, {}});
            }
        }
    }

    std::vector<WalkEntry>& fEntries;
    std::string fRoot;
    std::set<std::pair<dev_t, ino_t>> fWalked;
};

}  // namespace

std::vector<WalkEntry> CollectFiles(const std::vector<std::string>& paths) {
    std::vector<WalkEntry> entries;
    Walk walk(entries);
    for (const std::string& path : paths) {
        walk.Path(path);
    }
    return entries;
}
