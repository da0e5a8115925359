// Any value of DRAVLET_PORT and any part files, copier headers first, through the copier link's
// Transfer action, as dravlet-cli runs it. The value goes whole through the driver's parser
// and, where it names no port that the fuzzer may touch, through the driver's open; the simulated
// copier stands for every port it may. Every action must end with its descriptors closed.
//
// Each run is kept short: every block costs the copier more than 32,000 driver requests, so a
// header asks for at most kMostBlocks blocks (its count is taken modulo kMostBlocks + 1) and a
// part file holds at most kMostBlocks blocks of data; at most kMostParts part files are written.
// The simulated copier's busy readings are capped likewise.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "copierlink.h"
#include "fuzzing.h"
#include "identification.h"
#include "partchain.h"
#include "portparameter.h"
#include "upload_input.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kMostBlocks = 2;
constexpr size_t kMostParts = 3;
constexpr uint32_t kMostBusyReadings = 16;
constexpr size_t kBlock = 8192;

// Made once under the temporary directory (scripts/fuzz gives each run its own), emptied for
// every input.
struct Folders {
    fs::path root;
    fs::path images;
    fs::path copier;
};

const Folders& Work() {
    static const Folders folders = [] {
        std::string pattern = (fs::temp_directory_path() / "dravlet-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fuzzing::Fail("cannot make a working folder");
        }
        Folders made{pattern, fs::path(pattern) / "images", fs::path(pattern) / "copier"};
        fs::create_directory(made.images);
        fs::create_directory(made.copier);
        return made;
    }();
    return folders;
}

void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

// A name within the images folder: no separators, never "." or "..".
std::string SafeName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    name = name.substr(0, 64);
    if (name.empty() || name == "." || name == "..") {
        return "GAME.SWC";
    }
    return name;
}

// The value the driver's open is given: a simulated copier in the working folder wherever the
// value names one; a ppdev device that is a regular file there, so its claim fails; never real
// port I/O, which would reach whatever lies at the address. A value the parser refuses goes as it
// is: the open refuses it alike.
std::string PortForOpen(const std::string& value) {
    portdriver::PortParameter parameter;
    portdriver::Failure failure;
    if (!portdriver::ParsePortParameter(value.c_str(), parameter, failure)) {
        return value;
    }
    if (const auto* sim = std::get_if<portdriver::SimParameter>(&parameter)) {
        std::string safe = "sim:" + Work().copier.string();
        if (sim->recordRequests) {
            safe += ",requests";
        }
        safe += ",busy=" + std::to_string(sim->busyReadings % (kMostBusyReadings + 1));
        if (sim->dead) {
            safe += ",dead";
        }
        if (sim->deadAfterBytes) {
            safe += ",dead-after=" + std::to_string(*sim->deadAfterBytes);
        }
        return safe;
    }
    const fs::path notAPort = Work().copier / "notaport";
    std::ofstream(notAPort) << "not a port";
    return "ppdev:" + notAPort.string();
}

void WritePart(const fs::path& path, const fuzzing::UploadPart& part) {
    std::string bytes = part.header;
    if (bytes.size() >= 2) {
        const unsigned count =
            (static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8) %
            (kMostBlocks + 1);
        bytes[0] = static_cast<char>(count);
        bytes[1] = 0;
    }
    if (bytes.size() == 512) {
        const size_t data = part.dataLength % (kMostBlocks * kBlock + 1);
        for (size_t i = 0; i < data; ++i) {
            bytes.push_back(static_cast<char>(i * 131 + 7));
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int OpenDescriptors() {
    int count = 0;
    if (DIR* listing = opendir("/proc/self/fd")) {
        while (readdir(listing) != nullptr) {
            ++count;
        }
        closedir(listing);
    }
    return count;
}

// The Transfer identifies its first part file as dravlet-cli does, and says nothing.
class QuietLink final : public LinkObserver {
public:
    ImageToSend IdentifyForTransfer(const char* path) override {
        const Identification identification = IdentifyImage(path);
        if (!identification.identified) {
            fuzzing::Fail("the first part file, a regular file, could not be identified");
        }
        return {.identified = true, .hirom = identification.cartridge.h == 1};
    }
    void BlockStarted(int32_t) override {}
    bool GoAhead(const std::string&) override { return true; }
    void Notice(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Fault(LinkResult, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Work();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::UploadInput input = fuzzing::ParseUploadInput(data, size);
    Empty(Work().images);
    Empty(Work().copier);
    const std::string first = (Work().images / SafeName(input.firstName)).string();
    std::string path = first;
    for (size_t i = 0; i < input.parts.size() && i < kMostParts && !path.empty(); ++i) {
        WritePart(path, input.parts[i]);
        path = NextPartPath(path);
    }
    if (!fs::exists(first)) {
        WritePart(first, {});
    }
    setenv("DRAVLET_PORT", PortForOpen(input.port).c_str(), 1);

    const int descriptors = OpenDescriptors();
    QuietLink observer;
    CopierLink link(observer);
    link.Transfer(first.c_str());
    if (OpenDescriptors() != descriptors) {
        fuzzing::Fail("the Transfer left a descriptor open");
    }
    if (link.Result() < kLinkDone || link.Result() > kLinkPartMissing) {
        fuzzing::Fail("the Transfer ended in no known way");
    }
    return 0;
}
