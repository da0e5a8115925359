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
        case Form::kSevenZip:
            return {"--format", "7zip"};
        case Form::kSevenZipStored:
            return {"--format", "7zip", "--options", "7zip:compression=store"};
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

// sharedBytes zero bytes as one raw deflate stream, its last block final.
std::string DeflatedZeros(std::size_t sharedBytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib cannot deflate");
    }
    std::string zeros(sharedBytes, '\0');
    std::string out(deflateBound(&stream, zeros.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("zlib did not finish the shared block");
    }
    return out;
}

}  // namespace

void WriteOverlappingZip(const std::string& path, std::size_t count, std::size_t sharedBytes) {
    const std::string kernel = DeflatedZeros(sharedBytes);
    // Built from the last member back: a member's CRC covers the headers of the ones after it.
    std::vector<std::string> headers(count);
    std::vector<std::uint32_t> crcs(count);
    std::vector<std::uint32_t> packed(count);
    std::vector<std::uint32_t> unpacked(count);
    std::string quoted;              // the headers after the member, as its data unpacks them
    std::uint32_t quotedPacked = 0;  // their stored blocks, as its data holds them
    const std::string zeros(sharedBytes, '\0');
    for (std::size_t i = count; i-- > 0;) {
        std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(quoted.data()),
                                  static_cast<uInt>(quoted.size()));
        crcs[i] = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()),
                        static_cast<uInt>(zeros.size()));
        packed[i] = quotedPacked + static_cast<std::uint32_t>(kernel.size());
        unpacked[i] = static_cast<std::uint32_t>(quoted.size() + sharedBytes);
        const std::string name = "m" + std::to_string(i + 1) + ".sfc";
        std::string& header = headers[i];
        Put32(header, 0x04034B50);
        Put16(header, 20);  // the version needed to extract
        Put16(header, 0);   // flags
        Put16(header, 8);   // deflated
        Put32(header, 0);   // time and date
        Put32(header, crcs[i]);
        Put32(header, packed[i]);
        Put32(header, unpacked[i]);
        Put16(header, static_cast<std::uint32_t>(name.size()));
        Put16(header, 0);
        header += name;
        // The member before quotes this header in a stored block: 5 bytes of its own, then the header.
        quoted = header + quoted;
        quotedPacked += 5 + static_cast<std::uint32_t>(header.size());
    }
    std::string zip;
    std::vector<std::uint32_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i) {
        offsets[i] = static_cast<std::uint32_t>(zip.size());
        zip += headers[i];
        if (i + 1 < count) {
            const auto length = static_cast<std::uint32_t>(headers[i + 1].size());
            zip.push_back('\0');
            Put16(zip, length);
            Put16(zip, ~length & 0xFFFF);
        }
    }
    zip += kernel;
    const auto directoryStart = static_cast<std::uint32_t>(zip.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = headers[i].substr(30);
        Put32(zip, 0x02014B50);
        Put16(zip, 20);  // made by
        Put16(zip, 20);  // needed to extract
        Put16(zip, 0);
        Put16(zip, 8);
        Put32(zip, 0);
        Put32(zip, crcs[i]);
        Put32(zip, packed[i]);
        Put32(zip, unpacked[i]);
        Put16(zip, static_cast<std::uint32_t>(name.size()));
        Put16(zip, 0);  // extra field
        Put16(zip, 0);  // comment
        Put16(zip, 0);  // disk
        Put16(zip, 0);  // internal attributes
        Put32(zip, 0);  // external attributes
        Put32(zip, offsets[i]);
        zip += name;
    }
    const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directoryStart;
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<std::uint32_t>(count));
    Put16(zip, static_cast<std::uint32_t>(count));
    Put32(zip, directorySize);
    Put32(zip, directoryStart);
    Put16(zip, 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
}

}  // namespace archivetest
