// The measured side of the hash benchmark until dravlet-cli info --hash takes its place: the
// hashes of each file named, as the collection checks take them, through the library alone (one
// reader and one hasher for all files, as info will keep them). Prints the hashes in the
// baseline's form.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "copierheader.h"
#include "imagehashes.h"
#include "regularfile.h"
#include "wholefilereader.h"

namespace {

void Print(const Digests& digests) {
    std::printf(" %s %s %s %s", HexCrc32(digests.crc32).c_str(), Hex(digests.md5).c_str(),
                Hex(digests.sha1).c_str(), Hex(digests.sha256).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    WholeFileReader reader;
    ImageHasher hasher;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat status;
        RegularFileFailure failure;
        const FileDescriptor file = OpenRegularFile(argv[i], status, failure);
        const std::uint64_t header = HasCopierHeader(status.st_size) ? kCopierHeaderSize : 0;
        std::string error;
        ImageHashes hashes;
        if (failure != RegularFileFailure::kNone || !hasher.Begin(header, error) ||
            !reader.ReadThrough(file.Get(), static_cast<std::uint64_t>(status.st_size), {&hasher},
                                error) ||
            !hasher.Finish(hashes, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failed;
            continue;
        }
        std::printf("%s", argv[i]);
        Print(hashes.data);
        if (hashes.file) {
            Print(*hashes.file);
        }
        std::putchar('\n');
    }
    return failed == 0 ? 0 : 1;
}
