// Inputs that a user can meet and dravlet-cli must not stumble on: a file larger than any copier
// image (a sparse one may claim exabytes), and a file named in a working folder that was deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bare_image.h"
#include "cli_files.h"
#include "cli_run.h"
#include "exitstatus.h"
#include "file_bytes.h"
#include "port_variable.h"
#include "temp_dir.h"

namespace {

using clitest::Outcome;
using clitest::RunProgram;

// 512 bytes of copier header and 65535 blocks of 8 KB, and one byte more.
constexpr std::uintmax_t kBeyondTheLargestImage = 512 + 65535ULL * 8192 + 1;

TEST(LargerThanAnyImage, IsReadThroughByNoneButPlainInfo) {
    clitest::ToolFolder folder;
    const std::string huge = folder.File("HUGE.SWC");
    testsupport::WriteBytes(huge, {});
    std::filesystem::resize_file(huge, kBeyondTheLargestImage);
    const std::string size = std::to_string(kBeyondTheLargestImage) + " bytes";

    const Outcome verify = RunProgram({"info", "--verify", huge});
    EXPECT_EQ(verify.status, kExitImageNotOpened) << verify.err;
    EXPECT_NE(verify.err.find("\"" + huge + "\" could not be read whole: it is " + size +
                              " long, larger than any image a copier header can count"),
              std::string::npos)
        << verify.err;

    const Outcome strip = RunProgram({"strip", huge, "-o", folder.File("OUT")});
    EXPECT_EQ(strip.status, kExitWrongKind) << strip.err;
    EXPECT_NE(strip.err.find(huge + " is too large for a copier file: its " + size),
              std::string::npos)
        << strip.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("OUT")));

    const Outcome info = RunProgram({"info", huge});
    // Identified, and told to hold no image.
    EXPECT_EQ(info.status, kExitNotAnImage) << info.err;
    EXPECT_NE(info.out.find("Format:"), std::string::npos) << info.out;
}

// A file replaced under info --verify, over and over: the report and the verdict are always of
// one and the same file, as both come from the one descriptor opened (here, a link swapped
// between two images while info runs on it, many times).
TEST(FileReplacedDuringVerify, GivesTheReportAndTheVerdictOfOneFile) {
    clitest::ToolFolder folder;
    std::map<std::string, std::string> verdictOf;  // title -> the checksum computed of its file
    for (const char* title : {"FIRST IMAGE", "SECOND IMAGE"}) {
        wire::Bytes image = copiertest::BareImage(copiertest::kMbitBytes, false, 0,
                                                  static_cast<uint32_t>(verdictOf.size() + 1));
        std::fill_n(image.begin() + 0x7FC0, 21, ' ');
        std::copy_n(title, std::strlen(title), image.begin() + 0x7FC0);
        const std::string path = folder.File(std::string(title).substr(0, 5) + ".SFC");
        testsupport::WriteBytes(path, image);
        const Outcome alone = RunProgram({"info", "--verify", "--json", path});
        verdictOf[title] = nlohmann::json::parse(alone.out)["verify"]["computed"].dump();
    }
    ASSERT_NE(verdictOf["FIRST IMAGE"], verdictOf["SECOND IMAGE"]);

    const std::string link = folder.File("LINKED.SFC");
    const std::string swapped = folder.File("LINKED.NEW");
    std::filesystem::create_symlink(folder.File("FIRST.SFC"), link);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (bool second = true; !done.load(); second = !second) {
            std::filesystem::remove(swapped);
            std::filesystem::create_symlink(folder.File(second ? "SECON.SFC" : "FIRST.SFC"),
                                            swapped);
            std::filesystem::rename(swapped, link);
        }
    });
    int mixed = 0;
    for (int run = 0; run < 150; ++run) {
        const Outcome info = RunProgram({"info", "--verify", "--json", link});
        if (info.status != kExitDone && info.status != kExitBadChecksum) {
            continue;  // the link was being swapped at the open
        }
        const nlohmann::json report = nlohmann::json::parse(info.out);
        const std::string title = report["title"];
        mixed +=
            verdictOf.count(title) == 0 || report["verify"]["computed"].dump() != verdictOf[title]
                ? 1
                : 0;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(mixed, 0) << "runs whose verdict was of the other file";
}

TEST(DeletedWorkingFolder, TransferNamesTheFileGiven) {
    testsupport::TempDir sim;
    testsupport::ScopedPortVariable port("sim:" + sim.Path().string());
    testsupport::TempDir gone;
    const std::filesystem::path folder = gone.Path() / "folder";
    std::filesystem::create_directory(folder);
    testsupport::WriteBytes((folder / "GAME.SWC").string(), {});

    const Outcome run = RunProgram({"transfer", "GAME.SWC"}, [&folder] {
        if (chdir(folder.c_str()) == 0) {
            std::filesystem::remove_all(folder);
        }
    });

    EXPECT_EQ(run.status, kExitImageNotOpened) << run.err;
    EXPECT_NE(run.out.find("Cannot open input file \"GAME.SWC.\""), std::string::npos) << run.out;
}

}  // namespace
