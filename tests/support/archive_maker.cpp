#include "archive_maker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace archivetest {

namespace {

void Run(const std::vector<std::string>& arguments) {
    // The pointers lead into the strings of arguments, so that vector must stay unchanged until
    // the child has started.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot run bsdtar (Debian package libarchive-tools)");
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so WIFEXITED is asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("bsdtar failed to write an archive");
    }
}

std::vector<std::string> FormArguments(Form form) {
    switch (form) {
        case Form::kZip:
            return {"--format", "zip"};
        case Form::kZipStored:
            return {"--format", "zip", "--options", "zip:compression=store"};
        case Form::kZip64:
            return {"--format", "zip", "--options", "zip:zip64"};
        case Form::kSevenZip:
            return {"--format", "7zip"};
        case Form::kSevenZipStored:
            return {"--format", "7zip", "--options", "7zip:compression=store"};
        case Form::kSevenZipDeflated:
            return {"--format", "7zip", "--options", "7zip:compression=deflate"};
        case Form::kGzip:
            return {"--format", "raw", "--gzip"};
    }
    return {};
}

}  // namespace

void WriteArchive(const std::string& path, Form form, const std::vector<Member>& members,
                  const std::string& passphrase) {
    namespace fs = std::filesystem;
    const fs::path staging = path + ".members";
    fs::remove_all(staging);
    std::vector<std::string> arguments = {"bsdtar", "-cf", path};
    for (std::string& argument : FormArguments(form)) {
        arguments.push_back(std::move(argument));
    }
    if (!passphrase.empty()) {
        arguments.insert(arguments.end(),
                         {"--options", "zip:encryption=zipcrypt", "--passphrase", passphrase});
    }
    // Each member named, none of them walked into, so the archive holds them in this order.
    arguments.insert(arguments.end(), {"-n", "-C", staging.string()});
    const std::size_t count =
        form == Form::kGzip ? std::min<std::size_t>(members.size(), 1) : members.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Member& member = members[i];
        const fs::path place = staging / member.name;
        if (member.folder) {
            fs::create_directories(place);
        } else if (member.zeros > 0) {
            fs::create_directories(place.parent_path());
            std::ofstream{place, std::ios::binary};
            fs::resize_file(place, member.zeros);
        } else {
            fs::create_directories(place.parent_path());
            std::ofstream(place, std::ios::binary) << member.bytes;
        }
        arguments.push_back(member.name);
    }
    Run(arguments);
    fs::remove_all(staging);
}

std::size_t OffsetOf(const std::string& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first match counts, and empty bytes match at offset 0.
    const std::size_t offset = whole.find(bytes);
    if (offset == std::string::npos) {
        throw std::runtime_error("the bytes are not stored as they are in " + path);
    }
    return offset;
}

namespace {

void Put16(std::string& to, std::uint32_t value) {
    to.push_back(static_cast<char>(value & 0xFF));
    to.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& to, std::uint32_t value) {
    Put16(to, value & 0xFFFF);
    Put16(to, value >> 16);
}

// bytes as one raw deflate stream, its last block final.
std::string Deflated(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib cannot deflate");
    }
    std::string in = bytes;
    std::string out(deflateBound(&stream, in.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("zlib did not finish the stream");
    }
    return out;
}

std::uint32_t Crc32(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The fields a local header and its central directory entry share, from the version needed to
// the name's length (no extra field follows).
void PutCommonFields(std::string& to, std::uint32_t crc, std::uint32_t packed,
                     std::uint32_t unpacked, const std::string& name) {
    Put16(to, 20);  // the version needed to extract
    Put16(to, 0);   // flags
    Put16(to, 8);   // deflated
    Put32(to, 0);   // time and date
    Put32(to, crc);
    Put32(to, packed);
    Put32(to, unpacked);
    Put16(to, static_cast<std::uint32_t>(name.size()));
    Put16(to, 0);
}

struct CentralEntry {
    std::string name;
    std::uint32_t crc;
    std::uint32_t packed;
    std::uint32_t unpacked;
    std::uint32_t offset;
};

// The central directory of entries and the record that ends the zip, appended to zip.
void PutDirectory(std::string& zip, const std::vector<CentralEntry>& entries) {
    const auto directoryStart = static_cast<std::uint32_t>(zip.size());
    for (const CentralEntry& entry : entries) {
        Put32(zip, 0x02014B50);
        Put16(zip, 20);  // made by
        PutCommonFields(zip, entry.crc, entry.packed, entry.unpacked, entry.name);
        Put16(zip, 0);  // comment
        Put16(zip, 0);  // disk
        Put16(zip, 0);  // internal attributes
        Put32(zip, 0);  // external attributes
        Put32(zip, entry.offset);
        zip += entry.name;
    }
    const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directoryStart;
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put32(zip, directorySize);
    Put32(zip, directoryStart);
    Put16(zip, 0);
}

}  // namespace

void WriteOverlappingZip(const std::string& path, std::size_t count, std::size_t sharedBytes) {
    const std::string zeros(sharedBytes, '\0');
    const std::string kernel = Deflated(zeros);
    const std::uint32_t zerosCrc = Crc32(zeros);
    // Built from the last member back: a member's CRC covers the headers of the ones after it.
    std::vector<std::string> headers(count);
    std::vector<CentralEntry> entries(count);
    std::string quoted;              // the headers after the member, as its data unpacks them
    std::uint32_t quotedPacked = 0;  // their stored blocks, as its data holds them
    for (std::size_t i = count; i-- > 0;) {
        CentralEntry& entry = entries[i];
        entry.name = "m" + std::to_string(i + 1) + ".sfc";
        entry.crc = static_cast<std::uint32_t>(
            crc32_combine(Crc32(quoted), zerosCrc, static_cast<z_off_t>(sharedBytes)));
        entry.packed = quotedPacked + static_cast<std::uint32_t>(kernel.size());
        entry.unpacked = static_cast<std::uint32_t>(quoted.size() + sharedBytes);
        std::string& header = headers[i];
        Put32(header, 0x04034B50);
        PutCommonFields(header, entry.crc, entry.packed, entry.unpacked, entry.name);
        header += entry.name;
        // The member before quotes this header in a stored block: 5 bytes of its own, then the
        // header.
        quoted = header + quoted;
        quotedPacked += 5 + static_cast<std::uint32_t>(header.size());
    }
    std::string zip;
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].offset = static_cast<std::uint32_t>(zip.size());
        zip += headers[i];
        if (i + 1 < count) {
            const auto length = static_cast<std::uint32_t>(headers[i + 1].size());
            zip.push_back('\0');  // a stored block, not the last
            Put16(zip, length);
            Put16(zip, ~length & 0xFFFF);
        }
    }
    zip += kernel;
    PutDirectory(zip, entries);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
}

void WriteZipOfCopies(const std::string& path, std::size_t count, const std::string& bytes) {
    const std::string packed = Deflated(bytes);
    const std::uint32_t crc = Crc32(bytes);
    std::string zip;
    std::vector<CentralEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        CentralEntry entry{
            "copy" + std::to_string(i + 1) + ".sfc", crc, static_cast<std::uint32_t>(packed.size()),
            static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(zip.size())};
        Put32(zip, 0x04034B50);
        PutCommonFields(zip, entry.crc, entry.packed, entry.unpacked, entry.name);
        zip += entry.name + packed;
        entries.push_back(std::move(entry));
    }
    PutDirectory(zip, entries);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
}
unsigned char SetSevenZipDictionary(const std::string& path, std::uint32_t dictionary) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kStart = 32;
    const auto little = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        for (int i = count; i-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    const std::size_t headerAt = kStart + little(12, 8);
    const std::size_t headerSize = little(20, 8);
    // The LZMA method id, a property size of 5, and the literal and position bits 7-Zip uses.
    const std::string lzma("\x03\x01\x01\x05\x5D", 5);
    const std::size_t coder = bytes.find(lzma, headerAt);
    if (coder == std::string::npos || coder + lzma.size() + 4 > headerAt + headerSize) {
        throw std::runtime_error(path + " names no LZMA coder in its end header");
    }
    std::string field;
    Put32(field, dictionary);
    bytes.replace(coder + lzma.size(), 4, field);
    std::string crc;
    Put32(crc, Crc32(bytes.substr(headerAt, headerSize)));
    bytes.replace(28, 4, crc);
    crc.clear();
    Put32(crc, Crc32(bytes.substr(12, 20)));
    bytes.replace(8, 4, crc);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return static_cast<unsigned char>(bytes[headerAt]);
}

}  // namespace archivetest
