/*
 * Turns paths into entry_refs, each a canonical directory plus a leaf name, and back into paths.
 * get_ref_for_path resolves links in the directory part alone, so the leaf may be a link or be
 * missing altogether. Both SetTo overloads go through it, and the fStatus they leave decides
 * whether Exists, GetPath and GetRef use fPath.
 */
#include <Entry.h>
#include <Path.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The canonical absolute path of an existing directory, or an empty text.
std::string CanonicalDirectory(const std::string& directory) {
    char resolved[PATH_MAX];
    return realpath(directory.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string Joined(const std::string& directory, const std::string& name) {
    // The root already ends in a slash: "/" and "tmp" give "/tmp", not "//tmp".
    return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

status_t get_ref_for_path(const char* path, entry_ref* ref) {
    if (path == nullptr || *path == '\0' || ref == nullptr) {
        return B_BAD_VALUE;
    }
    std::string full = path;
    if (full.front() != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            return B_ERROR;
        }
        full = Joined(cwd, full);
    }
    // A trailing slash would leave the name empty: "/a/b/" is cut to "/a/b", giving directory "/a"
    // and name "b". The root stays "/", so its name is empty and it is refused below.
    while (full.size() > 1 && full.back() == '/') {
        full.pop_back();
    }
    const std::string::size_type slash = full.rfind('/');
    const std::string name = full.substr(slash + 1);
    const std::string directory = CanonicalDirectory(slash == 0 ? "/" : full.substr(0, slash));
    if (name.empty() || directory.empty()) {
        return B_ENTRY_NOT_FOUND;
    }
    *ref = entry_ref(directory.c_str(), name.c_str());
    return B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
    if (ref == nullptr || !ref->IsSet()) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(Joined(ref->directory, ref->name).c_str(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
    Unset();
    entry_ref ref;
    if (status_t status = get_ref_for_path(path, &ref); status != B_OK) {
        return fStatus = status;
    }
    std::string full = Joined(ref.directory, ref.name);
    struct stat info;
    // A missing leaf fails lstat and keeps its path, so an entry can be set before its file
    // exists.
    if (traverse && lstat(full.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(full.c_str(), resolved) == nullptr) {
            return fStatus = B_ENTRY_NOT_FOUND;  // a link whose target is missing
        }
        full = resolved;
    }
    fPath = std::move(full);
    return fStatus = B_OK;
}

void BEntry::Unset() {
    fPath.clear();
    fStatus = B_NO_INIT;
}

bool BEntry::Exists() const {
    struct stat info;
    // lstat does not follow links, so a link with a missing target still exists.
    return fStatus == B_OK && lstat(fPath.c_str(), &info) == 0;
}

status_t BEntry::GetPath(BPath* path) const {
    if (path == nullptr) {
        return B_BAD_VALUE;
    }
    if (fStatus != B_OK) {
        path->Unset();
        return fStatus;
    }
    return path->SetTo(fPath.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
    if (fStatus != B_OK) {
        return fStatus;
    }
    return get_ref_for_path(fPath.c_str(), ref);
}
