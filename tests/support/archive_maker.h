// Archives made for the tests by bsdtar (libarchive's own tool, Debian package libarchive-tools):
// zip (deflated or stored), 7z (LZMA or stored) and gzip, of members given by name and bytes,
// folders among them, in the order given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace archivetest {

enum class Form { kZip, kZipStored, kSevenZip, kSevenZipStored, kGzip };

struct Member {
    std::string name;
    std::string bytes;
    bool folder = false;
};

// Writes the archive at path (a gzip file of the first member alone); a passphrase encrypts a
// zip's members. Throws when it cannot.
void WriteArchive(const std::string& path, Form form, const std::vector<Member>& members,
                  const std::string& passphrase = {});

// Where bytes lie in the file at path: the first place that holds them. Throws when they are not
// there (as in an archive whose data is packed).
std::size_t OffsetOf(const std::string& path, const std::string& bytes);

}  // namespace archivetest
