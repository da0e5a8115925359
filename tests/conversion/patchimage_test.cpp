// Patches applied to images with and without a copier header: BPS told the form by its source
// CRC32, IPS applied to the form asked, and refused where the other form is plainly the one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bare_image.h"
#include "patchbytes.h"
#include "patches.h"

namespace {

using patchtest::Cat;
using patchtest::Crc;

constexpr std::size_t kImageBytes = 256 * 1024;
constexpr std::size_t kLoRomHeader = 0x7FC0;

// Another seed stands for another image: a BPS made from it carries a source CRC32 that the
// default image does not match.
Bytes Data(std::uint32_t seed = 3) {
    const auto image = copiertest::BareImage(kImageBytes, false, 0, seed);
    return Bytes(image.begin(), image.end());
}

// 512 bytes, zero but for the first, which holds the image's size in units of 8 KiB: 256 KiB / 8
// KiB = 32, small enough for one byte.
Bytes CopierHeader() {
    Bytes header(512, 0);
    header[0] = kImageBytes / 8192;
    return header;
}

// The data as a translation leaves it: its title and a few bytes further on.
Bytes Translated(Bytes data) {
    // Padded with spaces to 21 characters, the length of the internal header's title field, so the
    // bytes after the title stay as they were and the result still reads as an image.
    const std::string title = "DRAVLET UBERSETZUNG  ";
    std::copy(title.begin(), title.end(), data.begin() + kLoRomHeader);
    // One offset before the internal header and two after it, all inside the 256 KiB. XOR with a
    // nonzero value changes the byte whatever it held.
    for (std::size_t at : {0x100UL, 0x9000UL, 0x20001UL}) {
        data[at] ^= 0x5A;
    }
    return data;
}

// Eight digits and the closing zero fill the array. The leading zeros matter, as the refusal texts
// are compared whole.
std::string Hex(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", crc);
    return text;
}

// A failure to make the patch is recorded against the running test but does not stop it; the
// caller then goes on with whatever the patch holds.
Bytes Ips(ByteView original, ByteView modified) {
    Bytes patch;
    std::string why;
    EXPECT_TRUE(MakeIps(original, modified, patch, why)) << why;
    return patch;
}

struct Outcome {
    bool applied = false;
    PatchedImage patched;
    PatchRefusal refusal;
};

// With no form given, PatchImage chooses how an IPS is applied; the tests that pass one check that
// the user's choice overrides that.
Outcome Patch(const Bytes& image, const std::string& name, const std::vector<NamedPatch>& patches,
              std::optional<IpsForm> form = std::nullopt) {
    Outcome outcome;
    outcome.applied = PatchImage(image, name, patches, form, outcome.patched, outcome.refusal);
    return outcome;
}

TEST(PatchImage, BpsForTheBareDataKeepsTheCopierHeaderOutOfItsWayAndPutsItBack) {
    const Bytes data = Data();
    // Made from the bare data, so its source CRC32 fits the headered image only once the first 512
    // bytes are left out.
    const Bytes fix = MakeBps(data, Translated(data));
    for (const bool headered : {false, true}) {
        const Bytes image = headered ? Cat({CopierHeader(), data}) : data;
        const Outcome outcome = Patch(image, "GAME.SFC", {{"FIX.BPS", fix}});
        ASSERT_TRUE(outcome.applied) << outcome.refusal.text;
        EXPECT_EQ(outcome.patched.bytes,
                  headered ? Cat({CopierHeader(), Translated(data)}) : Translated(data));
        EXPECT_EQ(outcome.patched.applied,
                  std::vector<std::string>{headered ? "FIX.BPS (BPS) applied to the data without "
                                                      "its copier header."
                                                    : "FIX.BPS (BPS) applied to the image."});
    }
}

TEST(PatchImage, BpsForTheWholeHeaderedFileIsAppliedToIt) {
    const Bytes whole = Cat({CopierHeader(), Data()});
    Bytes modified = Cat({CopierHeader(), Translated(Data())});
    // Without a change inside the first 512 bytes, this test could not tell a patched copier
    // header from one set aside and put back.
    modified[2] = 0x30;  // the copier header's mode byte too
    const Outcome outcome = Patch(whole, "GAME.SMC", {{"FIX.BPS", MakeBps(whole, modified)}});
    ASSERT_TRUE(outcome.applied) << outcome.refusal.text;
    EXPECT_EQ(outcome.patched.bytes, modified);
    EXPECT_EQ(outcome.patched.applied[0],
              "FIX.BPS (BPS) applied to the whole file, copier header and all.");
}

TEST(PatchImage, BpsForAnotherImageIsRefusedNamingBothCrcs) {
    const Bytes other = Data(9);
    const Bytes fix = MakeBps(other, Translated(other));
    const Bytes data = Data();
    const Bytes headered = Cat({CopierHeader(), data});
    const Outcome bare = Patch(data, "GAME.SFC", {{"FIX.BPS", fix}});
    ASSERT_FALSE(bare.applied);
    EXPECT_EQ(bare.refusal.kind, PatchRefusal::Kind::kWrongSource);
    EXPECT_EQ(bare.refusal.text, "FIX.BPS is for an image with CRC32 " + Hex(Crc(other)) +
                                     "; GAME.SFC has " + Hex(Crc(data)));
    // A headered image could have matched in either form, so the refusal gives the CRC32 of the
    // whole file and that of the data alone.
    const Outcome withHeader = Patch(headered, "GAME.SMC", {{"FIX.BPS", fix}});
    ASSERT_FALSE(withHeader.applied);
    EXPECT_EQ(withHeader.refusal.text, "FIX.BPS is for an image with CRC32 " + Hex(Crc(other)) +
                                           "; GAME.SMC has " + Hex(Crc(headered)) +
                                           " (without its copier header: " + Hex(Crc(data)) + ")");
}

TEST(PatchImage, IpsGoesToTheDataWithoutTheCopierHeaderByDefault) {
    const Bytes data = Data();
    // IPS carries no CRC32 of its source, so nothing in the patch tells which form it was made
    // for; here its offsets count from the start of the bare data.
    const Outcome outcome =
        Patch(Cat({CopierHeader(), data}), "GAME.SMC", {{"FIX.IPS", Ips(data, Translated(data))}});
    ASSERT_TRUE(outcome.applied) << outcome.refusal.text;
    EXPECT_EQ(outcome.patched.bytes, Cat({CopierHeader(), Translated(data)}));
    EXPECT_EQ(outcome.patched.applied[0],
              "FIX.IPS (IPS) applied to the data without its copier header.");
}

// A patch made for the other form whose records, shifted by the header's 512 bytes, land on the
// internal header and wipe it.
Bytes WipingTheBytesBeforeTheHeader(Bytes file, std::size_t internalHeaderInFile) {
    // With the internal header at 512 + 0x7FC0 = 0x81C0 in the file, the zeros cover 0x7FC0 to
    // 0x7FFF of the file. That is harmless there, being 0x7DC0 of the data, but the same offsets
    // in the bare data are the internal header itself.
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(internalHeaderInFile - 512), 0x40, 0);
    return file;
}

TEST(PatchImage, IpsMadeForTheWholeHeaderedFileIsRefusedNamingKeep) {
    const Bytes whole = Cat({CopierHeader(), Data()});
    const Bytes modified = WipingTheBytesBeforeTheHeader(whole, 512 + kLoRomHeader);
    const std::vector<NamedPatch> patches = {{"HACK.IPS", Ips(whole, modified)}};
    const Outcome refused = Patch(whole, "GAME.SMC", patches);
    ASSERT_FALSE(refused.applied);
    EXPECT_EQ(refused.refusal.kind, PatchRefusal::Kind::kWrongForm);
    EXPECT_EQ(refused.refusal.text,
              "HACK.IPS leaves GAME.SMC looking like no Super NES image when applied to the data "
              "without its copier header, but like one when applied to the whole file, copier "
              "header and all: give --header keep");
    // The same patch and image as the refused call: naming the form is what lets it through, and
    // the result is the file the patch was made to give.
    const Outcome kept = Patch(whole, "GAME.SMC", patches, IpsForm::kKeep);
    ASSERT_TRUE(kept.applied) << kept.refusal.text;
    EXPECT_EQ(kept.patched.bytes, modified);
    // Asked for, the form is the user's: the wiping result is theirs.
    EXPECT_TRUE(Patch(whole, "GAME.SMC", patches, IpsForm::kRemove).applied);
}

TEST(PatchImage, IpsMadeForAHeaderedCopyOfABareImageIsRefusedNamingAdd) {
    // The image on hand has no copier header, but the patch's offsets count one, so they fall 512
    // bytes too far into the bare data.
    const Bytes data = Data();
    const Bytes headeredCopy = Cat({CopierHeader(), data});
    const Bytes modifiedCopy = WipingTheBytesBeforeTheHeader(headeredCopy, 512 + kLoRomHeader);
    const std::vector<NamedPatch> patches = {{"HACK.IPS", Ips(headeredCopy, modifiedCopy)}};
    const Outcome refused = Patch(data, "GAME.SFC", patches);
    ASSERT_FALSE(refused.applied);
    EXPECT_EQ(refused.refusal.kind, PatchRefusal::Kind::kWrongForm);
    EXPECT_NE(refused.refusal.text.find("give --header add"), std::string::npos)
        << refused.refusal.text;
    const Outcome added = Patch(data, "GAME.SFC", patches, IpsForm::kAdd);
    ASSERT_TRUE(added.applied) << added.refusal.text;
    // The added header serves only to line up the offsets: the result is compared without its
    // first 512 bytes, so a bare image comes out bare.
    EXPECT_EQ(added.patched.bytes, Bytes(modifiedCopy.begin() + 512, modifiedCopy.end()));
}

TEST(PatchImage, PatchesGoInOrderAndARefusedOneIsNamed) {
    const Bytes data = Data();
    const Bytes first = Translated(data);
    Bytes second = first;
    // Clear of the title and of the three offsets the first patch touches, so the final bytes show
    // both patches' changes. B.IPS is made from the first patch's result, not from the original.
    second[0x30000] = 0xEE;
    const Bytes headered = Cat({CopierHeader(), data});
    const Outcome outcome = Patch(headered, "GAME.SMC",
                                  {{"A.BPS", MakeBps(data, first)}, {"B.IPS", Ips(first, second)}});
    ASSERT_TRUE(outcome.applied) << outcome.refusal.text;
    EXPECT_EQ(outcome.patched.bytes, Cat({CopierHeader(), second}));
    EXPECT_EQ(outcome.patched.applied.size(), 2U);
    // The second BPS is made for the original, which the first has changed.
    const Outcome refused = Patch(
        headered, "GAME.SMC", {{"A.BPS", MakeBps(data, first)}, {"C.BPS", MakeBps(data, second)}});
    ASSERT_FALSE(refused.applied);
    // Position 0 from rfind means the text starts with this. The CRC32 after "has" is left
    // unchecked, but the name must say that A.BPS had already been applied, since that is why
    // C.BPS no longer fits.
    EXPECT_EQ(refused.refusal.text.rfind("C.BPS is for an image with CRC32 " + Hex(Crc(data)) +
                                             "; GAME.SMC patched by A.BPS has ",
                                         0),
              0U)
        << refused.refusal.text;
}

}  // namespace
