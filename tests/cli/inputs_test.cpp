// Inputs that a user can meet and dravlet-cli must not stumble on: a file larger than any copier
// image (a sparse one may claim exabytes), and a file named in a working folder that was deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_files.h"
#include "cli_run.h"
#include "commands.h"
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
    EXPECT_EQ(info.status, kExitDone) << info.err;
    EXPECT_NE(info.out.find("Format:"), std::string::npos) << info.out;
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
