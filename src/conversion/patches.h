// Patches as hobbyists get them: IPS, BPS and UPS, told by their magic, read with every check
// their format has, applied to an image in memory (the copier header kept out of the patch's way
// and put back), and made from an original and a modified image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using ByteView = std::span<const unsigned char>;

enum class PatchFormat { kIps, kBps, kUps };

// "IPS", "BPS", "UPS".
const char* PatchFormatName(PatchFormat format);
// The format the bytes' magic names ("PATCH", "BPS1", "UPS1"), or none.
std::optional<PatchFormat> PatchFormatOf(ByteView bytes);
// The same of the first bytes of the file open as fd, read by position (its offset not moved);
// none where they cannot be read.
std::optional<PatchFormat> PatchFormatOfFile(int fd);

// No patch makes an image larger than this, nor is memory taken for one that claims to.
constexpr std::uint64_t kLargestPatchTarget = std::uint64_t{64} << 20;

// What a patch says of itself, for `info` on a patch file.
struct PatchFacts {
    PatchFormat format = PatchFormat::kIps;
    // BPS and UPS: the sizes and CRC32s the patch names.
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
    std::uint32_t patchCrc = 0;
    // IPS: the truncation length after "EOF", where there is one.
    std::optional<std::uint64_t> truncation;
    std::string metadata;     // BPS
    std::size_t records = 0;  // IPS records, BPS actions, UPS hunks
};

// Why a patch was not applied, in the user's words without the patch's name (the caller names it
// in front: "FIX.BPS " + text): what was expected and what was found.
struct PatchRefusal {
    enum class Kind {
        kDamaged,  // cut short, a CRC of its own that does not match, an offset that does not fit
        kWrongSource,  // BPS/UPS: made for another image (sourceCrc, foundCrc say which)
        kTooLarge,     // the target would pass kLargestPatchTarget
        kWrongForm,    // IPS: the result does not look like an image where the other form would
    };
    Kind kind = Kind::kDamaged;
    std::string text;
};

// Reads every field and record of the patch without applying it; false with refusal when it is
// damaged (truncated, a bad patch CRC, a record past the bound).
bool ReadPatchFacts(ByteView patch, PatchFacts& facts, PatchRefusal& refusal);

// Applies one patch to source, every check made before true is returned: BPS and UPS the source,
// target and patch CRC32s and sizes; IPS the records' bounds (records may write past the end of
// the source, which grows; the truncation length may cut or extend it with zeros). target is
// untouched on false.
bool ApplyPatch(ByteView patch, ByteView source, Bytes& target, PatchRefusal& refusal);

// Which form of an image an IPS patch (which carries no checks) is applied to: the data without
// the copier header (the default; the header is put back), the file as it is, or the data with a
// copier header made for it in front (for a patch made for a headered copy of a bare image; the
// made header is taken away again afterwards).
enum class IpsForm { kRemove, kKeep, kAdd };

struct NamedPatch {
    std::string name;  // as the user named it, for the messages
    Bytes bytes;
};

struct PatchedImage {
    Bytes bytes;  // the whole file: its copier header, when the image had one, in front again
    // One line per patch applied, for the console: "FIX.BPS (BPS) applied to the data without its
    // copier header."
    std::vector<std::string> applied;
};

// Applies the patches in order to image (a whole file, with or without a copier header, as the
// program reads images: a copier header where the length is not a multiple of 1024). BPS and
// UPS: the source CRC32 decides the form, the data without the header or the whole file;
// neither: refused, naming both CRC32s ("FIX.BPS is for an image with CRC32 1A2B3C4D; GAME.SFC has
// 5E6F7081 (without its copier header: 99AABBCC)"). IPS: applied to ipsForm (kRemove when none
// is given); when none is given and the result's internal header looks like no image while the
// other form's would, refused with kWrongForm and a text that names the --header value that
// fits. imageName names the image in the messages. Unlike ApplyPatch's, the refusal's text starts
// with the name of the patch refused, which only PatchImage knows among several.
bool PatchImage(ByteView image, const std::string& imageName,
                const std::vector<NamedPatch>& patches, std::optional<IpsForm> ipsForm,
                PatchedImage& patched, PatchRefusal& refusal);

// What the console says before what is made of a patched image: "Patched with FIX.BPS and
// TITLE.IPS in memory: nothing was written.", then patched's line for each patch.
std::string PatchedInMemoryText(const std::vector<std::string>& patches,
                                const PatchedImage& patched);

// Writes the sound checksum and complement of the ROM data (the image's copier header left out,
// mirrored to a power of two as the cartridge sees it) into the internal header at the place the
// scored map names; with fixSize, the declared size byte too. false with why when no place looks
// like an internal header.
bool FixChecksum(Bytes& image, bool fixSize, std::string& why);

// Makes a patch that turns original into modified (both the data without copier headers).
// BPS: source copy and target copy found through a hash of 4-byte runs (linear time), all three
// CRC32s; metadata may be empty. IPS: RLE records where they pay, no record at offset 0x454F46
// (the "EOF" bytes), the truncation length when modified is shorter; false with why when the
// data passes 16 MiB.
Bytes MakeBps(ByteView original, ByteView modified, const std::string& metadata = {});
bool MakeIps(ByteView original, ByteView modified, Bytes& patch, std::string& why);
