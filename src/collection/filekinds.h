// What a file is taken for by its name, as a collection names its files: a Super NES image (the
// extensions of bare images and copier files, and the digits of part files) or an archive of them.
// Letters count in either case.
#pragma once

#include <string>
#include <string_view>

enum class FileKind {
    kImage,     // .sfc .smc .swc .fig .mgd, or a part file's .1 to .9
    kZip,       // .zip
    kSevenZip,  // .7z
    kGzip,      // .gz
    kOther,
};

FileKind KindOfName(std::string_view path);

inline bool IsArchiveKind(FileKind kind) {
    return kind == FileKind::kZip || kind == FileKind::kSevenZip || kind == FileKind::kGzip;
}

// The name of the file a .gz holds, as gunzip names it: the leaf of path without ".gz" ("data"
// should nothing be left).
std::string NameWithoutGzip(std::string_view path);
