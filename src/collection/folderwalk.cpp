#include "folderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "filekinds.h"

namespace {

// The most folders the walk holds open at once: the deepest ones of the folders it is in. A tree
// may be deeper than any limit of open files (or than PATH_MAX), so each folder is opened from its
// parent's descriptor, and one closed to keep within the bound is opened again from the nearest
// open folder above it.
constexpr std::size_t kOpenFolders = 16;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct DirectoryClose {
    void operator()(DIR* directory) const { closedir(directory); }
};

// A folder on the way from a named path down to the one being walked.
struct Level {
    std::string name;  // inside the level above; for the first, the path as named
    dev_t device;
    ino_t inode;
    int fd = -1;  // -1 while closed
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
            Folder(path, path, status);
            CloseAll();
        } else {
            Problem(path, "it is neither a file nor a folder");
        }
    }

private:
    void Problem(const std::string& path, const std::string& reason) {
        fEntries.push_back({path, reason});
    }

    // Opens the folder of the level, from the nearest open level above it (or from its path, for
    // the first); -1 with errno when it cannot, or when what stands there now is another folder.
    int Open(std::size_t depth) {
        Level& level = fLevels[depth];
        if (level.fd >= 0) {
            return level.fd;
        }
        const int parent = depth == 0 ? AT_FDCWD : Open(depth - 1);
        if (parent < 0 && depth > 0) {
            return -1;
        }
        const int fd =
            openat(parent, level.name.c_str(), kFolderFlags | (depth > 0 ? O_NOFOLLOW : 0));
        struct stat status;
        if (fd >= 0 && (fstat(fd, &status) != 0 || status.st_dev != level.device ||
                        status.st_ino != level.inode)) {
            close(fd);
            errno = ENOENT;  // moved or replaced while the walk was elsewhere
            return -1;
        }
        level.fd = fd;
        if (fd >= 0) {
            KeepWithinBound(depth);
        }
        return fd;
    }

    // Closes the open folders that lie farthest above the one at depth, past the bound.
    void KeepWithinBound(std::size_t depth) {
        std::size_t open = 0;
        for (std::size_t i = fLevels.size(); i-- > 0;) {
            if (fLevels[i].fd >= 0 && ++open > kOpenFolders && i != depth) {
                close(fLevels[i].fd);
                fLevels[i].fd = -1;
            }
        }
    }

    void CloseAll() {
        for (Level& level : fLevels) {
            if (level.fd >= 0) {
                close(level.fd);
            }
        }
        fLevels.clear();
    }

    // The names in the folder of the deepest level, sorted; the folder's own descriptor stays
    // open for the levels below.
    bool ReadNames(std::vector<std::string>& names, int& error) {
        const int fd = Open(fLevels.size() - 1);
        const int copy = fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            error = errno;
            return false;
        }
        const std::unique_ptr<DIR, DirectoryClose> directory(fdopendir(copy));
        if (directory == nullptr) {
            error = errno;
            close(copy);
            return false;
        }
        errno = 0;
        while (const dirent* entry = readdir(directory.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        error = errno;
        std::sort(names.begin(), names.end());
        return true;
    }

    void Folder(const std::string& path, const std::string& name, const struct stat& status) {
        if (!fWalked.insert({status.st_dev, status.st_ino}).second) {
            return;
        }
        fLevels.push_back(Level{name, status.st_dev, status.st_ino});
        const std::size_t depth = fLevels.size() - 1;
        std::vector<std::string> names;
        int error = 0;
        // A folder that cannot be read, or whose reading stopped part way (then what was read
        // is still walked).
        if (!ReadNames(names, error) || error != 0) {
            Problem(path, std::strerror(error));
        }

        const std::string prefix = path.back() == '/' ? path : path + "/";
        for (const std::string& child : names) {
            struct stat childStatus;
            const int folder = Open(depth);
            if (folder < 0 ||
                fstatat(folder, child.c_str(), &childStatus, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;  // gone since the folder was read
            }
            if (S_ISDIR(childStatus.st_mode)) {
                Folder(prefix + child, child, childStatus);
            } else if (S_ISREG(childStatus.st_mode) && KindOfName(child) != FileKind::kOther) {
                fEntries.push_back({prefix + child, {}});
            }
        }
        if (fLevels.back().fd >= 0) {
            close(fLevels.back().fd);
        }
        fLevels.pop_back();
    }

    std::vector<WalkEntry>& fEntries;
    std::set<std::pair<dev_t, ino_t>> fWalked;
    std::vector<Level> fLevels;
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
