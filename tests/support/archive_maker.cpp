/*
 * Lays the members out as real files in a staging folder beside the target and lets bsdtar pack
 * them. WriteArchive builds the command line from the form's options, the passphrase and the
 * member names, then hands it to Run, which starts the program and waits for it to end. OffsetOf
 * reads a finished file back to find where given bytes lie in it.
 */
#include "archive_maker.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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
    // A run that threw leaves its folder behind, and an old folder could sit where a file is now
    // due.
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
    // The raw format holds a single entry, so a gzip takes at most one member.
    const std::size_t count =
        form == Form::kGzip ? std::min<std::size_t>(members.size(), 1) : members.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Member& member = members[i];
        const fs::path place = staging / member.name;
        if (member.folder) {
            fs::create_directories(place);
        } else {
            // Parent folders exist only on disk: a member "a/b.txt" adds no entry for "a" unless
            // "a" is a member too.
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

}  // namespace archivetest
