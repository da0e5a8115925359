// dravlet-cli transfer --patch, run as a user runs it: what the copier's memory receives is the
// patched image, the console names the patch before the countdown, and no file is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bare_image.h"
#include "exitstatus.h"
#include "patch_maker.h"
#include "program_run.h"
#include "simcopier.h"

namespace {

using copiertest::ReadBytes;
using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

TEST(TransferWithPatch, PutsThePatchedImageIntoTheCopiersMemory) {
    TempDir dir;
    const Bytes image = copiertest::BareImage(1 << 20, false, 0, 3);
    Bytes fixed = image;
    // Inverts 16 bytes, from 0x100, 0x10101 and 0x20102 up to 0xF010F: one in each 64 KB, none of
    // them in the internal header at 0x7FC0. An inverted byte always differs from the original, so
    // an upload that skips the patch cannot match.
    for (std::size_t at = 0x100; at < fixed.size(); at += 0x10001) {
        fixed[at] = static_cast<std::uint8_t>(~fixed[at]);
    }
    copiertest::WriteBytes(dir.File("GAME.SFC"), image);
    copiertest::WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(image, fixed));
    // Made before the program runs, since it points DRAVLET_PORT at the simulated copier.
    SimCopier copier;
    const testsupport::ProgramRun run = testsupport::RunProgram(
        DRAVLET_CLI, {"transfer", dir.File("GAME.SFC"), "--patch", dir.File("FIX.BPS")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // No zero padding to allow for: 1 << 20 bytes are exactly 128 blocks of 8192.
    EXPECT_EQ(copier.Memory(), fixed);
    const std::size_t named = run.out.find("FIX.BPS");
    ASSERT_NE(named, std::string::npos) << run.out;
    // 128 blocks count down from 127, so this is the first countdown line.
    const std::size_t countdown = run.out.find("\n127\n");
    ASSERT_NE(countdown, std::string::npos) << run.out;
    EXPECT_LT(named, countdown) << "the patch is named after the countdown began";
    EXPECT_EQ(ReadBytes(dir.File("GAME.SFC")), image);
}

TEST(TransferWithPatch, APatchForAnotherImageSendsNothing) {
    TempDir dir;
    const Bytes image = copiertest::BareImage(1 << 20, false, 0, 3);
    // Only the last argument differs, so both images have the same size and the refusal has to
    // come from their contents.
    const Bytes other = copiertest::BareImage(1 << 20, false, 0, 4);
    copiertest::WriteBytes(dir.File("GAME.SFC"), other);
    // Source and target are both image, while GAME.SFC holds other.
    copiertest::WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(image, image));
    SimCopier copier;
    const testsupport::ProgramRun run = testsupport::RunProgram(
        DRAVLET_CLI, {"transfer", dir.File("GAME.SFC"), "--patch", dir.File("FIX.BPS")});
    EXPECT_EQ(run.status, kExitPatchRefused) << run.err;
    EXPECT_NE(run.err.find("Nothing was sent to the copier."), std::string::npos) << run.err;
    EXPECT_FALSE(copier.Recorded()) << "the port was opened";
}

}  // namespace
