/*
 * Sorts file names into kinds by their extension alone, without opening anything. KindOfName takes
 * the leaf of the path, cuts its extension and compares it with the known ones, ignoring case;
 * NameWithoutGzip uses the same helpers to name a gzip file's content.
 */
#include "filekinds.h"

#include <array>
#include <cctype>

namespace {

std::string_view Leaf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 0x7F
        // can be; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The extension of the leaf without its dot; empty without one (a leading dot starts a hidden
// name, not an extension).
std::string_view Extension(std::string_view path) {
    // Cutting to the leaf first keeps a dot in a folder's name out: "v1.sfc/readme" has no
    // extension.
    const std::string_view leaf = Leaf(path);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : leaf.substr(dot + 1);
}

constexpr std::array<std::string_view, 5> kImageExtensions = {"sfc", "smc", "swc", "fig", "mgd"};

}  // namespace

FileKind KindOfName(std::string_view path) {
    const std::string_view extension = Extension(path);
    for (const std::string_view image : kImageExtensions) {
        if (SameLetters(extension, image)) {
            return FileKind::kImage;
        }
    }
    // Exactly one digit counts: "game.1" is an image, "game.10" and "game.0" are not.
    if (extension.size() == 1 && extension[0] >= '1' && extension[0] <= '9') {
        return FileKind::kImage;
    }
    if (SameLetters(extension, "zip")) {
        return FileKind::kZip;
    }
    if (SameLetters(extension, "7z")) {
        return FileKind::kSevenZip;
    }
    if (SameLetters(extension, "gz")) {
        return FileKind::kGzip;
    }
    return FileKind::kOther;
}

std::string NameWithoutGzip(std::string_view path) {
    std::string_view leaf = Leaf(path);
    if (leaf.size() >= 3 && SameLetters(leaf.substr(leaf.size() - 3), ".gz")) {
        leaf.remove_suffix(3);
    }
    // A leaf of just ".gz" leaves nothing and becomes "data".
    return leaf.empty() ? "data" : std::string(leaf);
}
