// The measured side of the patch benchmark until dravlet-cli patch and diff take its place: the
// conversion library alone, over whole files read into memory.
//   bench-patch-driver apply IMAGE PATCH OUT...   PatchImage, as patch applies one
//   bench-patch-driver bps|ips ORIGINAL MODIFIED OUT...   MakeBps or MakeIps
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "filedescriptor.h"
#include "fullio.h"
#include "patches.h"

namespace {

// The size comes from fstat before the read, so a file that shrinks in between gives fewer bytes
// than asked for and counts as a failure. On failure bytes may already be resized.
bool ReadWhole(const char* path, Bytes& bytes) {
    const FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    const io::IoResult read = io::ReadFull(file.Get(), bytes.data(), bytes.size());
    return read.error == 0 && read.done == bytes.size();
}

// O_TRUNC empties an existing file on opening. Run calls this only once the result is complete, so
// a refused patch leaves an earlier output as it was.
bool WriteWhole(const char* path, const Bytes& bytes) {
    const FileDescriptor file(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    return file.IsOpen() && io::WriteFull(file.Get(), bytes.data(), bytes.size()).error == 0;
}

bool Run(const std::string& mode, const char* first, const char* second, const char* out) {
    Bytes a, b;
    if (!ReadWhole(first, a) || !ReadWhole(second, b)) {
        std::fprintf(stderr, "bench-patch-driver: cannot read %s or %s\n", first, second);
        return false;
    }
    Bytes result;
    std::string why;
    if (mode == "apply") {
        PatchedImage patched;
        PatchRefusal refusal;
        if (!PatchImage(a, first, {{second, std::move(b)}}, std::nullopt, patched, refusal)) {
            std::fprintf(stderr, "bench-patch-driver: %s\n", refusal.text.c_str());
            return false;
        }
        result = std::move(patched.bytes);
    } else if (mode == "bps") {
        result = MakeBps(a, b);
    } else if (mode != "ips" || !MakeIps(a, b, result, why)) {
        std::fprintf(stderr, "bench-patch-driver: %s\n", why.empty() ? mode.c_str() : why.c_str());
        return false;
    }
    return WriteWhole(out, result);
}

}  // namespace

int main(int argc, char** argv) {
    // After the program name and mode, arguments come in threes: argc 5 is one job, 8 is two, and
    // 6 gets the usage line.
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: bench-patch-driver apply|bps|ips FIRST SECOND OUT...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 2; i + 2 < argc; i += 3) {
        // A failed job is counted and the later ones still run; one failure makes the exit status
        // 1.
        failed += Run(argv[1], argv[i], argv[i + 1], argv[i + 2]) ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
