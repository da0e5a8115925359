// Writes the fuzz targets' seed corpora: a few inputs each, that reach the paths of its code the
// fuzzer would take long to find by itself.
//   fuzz_seeds DIR   fills DIR/identification, DIR/framedecoder, DIR/upload, DIR/dat and DIR/patch
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patch_input.h"
#include "patches.h"
#include "upload_input.h"

namespace {

namespace fs = std::filesystem;

// Seeds as text; the patches' own bytes are ::Bytes (patches.h).
using Bytes = std::string;

// The stream truncates a file of the same name, so a second run replaces a seed instead of adding
// to it. Binary mode and the explicit size keep newlines and zero bytes as they are.
void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An image of length bytes with an internal header at offset: title, map byte, size and RAM
// exponents, country, maker and version.
Bytes Image(size_t length, size_t header, uint8_t sizeExponent, uint8_t ramExponent, uint8_t maker,
            uint8_t version) {
    // The header and its 0x1C bytes must fit within length, since the writes below index without a
    // check: 0x7FC0 + 0x1B is 0x7FDB, inside 32768 bytes.
    Bytes image(length, '\0');
    const std::string title = "FUZZ SEED TITLE";
    // Replaces as many bytes as the title has, 15, so the image keeps its length and the fields
    // after it keep their offsets.
    image.replace(header, title.size(), title);
    image[header + 0x15] = 0x20;
    image[header + 0x17] = static_cast<char>(sizeExponent);
    image[header + 0x18] = static_cast<char>(ramExponent);
    image[header + 0x19] = 0x01;
    image[header + 0x1A] = static_cast<char>(maker);
    image[header + 0x1B] = static_cast<char>(version);
    return image;
}

// Stores the low byte first, so 0x1234 becomes 34 12. Both at and at + 1 must already lie within
// bytes.
void Set16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void IdentificationSeeds(const fs::path& folder) {
    Write(folder, "empty", "");
    Write(folder, "one-byte", "\x01");
    Write(folder, "copier-header-only", Bytes(512, '\0'));
    // One byte less than the smallest image built below.
    Write(folder, "just-short", Bytes(32767, '\0'));
    Write(folder, "headerless-lorom", Image(32768, 0x7FC0, 8, 3, 0x01, 1));
    // The lengths and offsets of the headered images are the headerless ones plus 512: 33280 is
    // 32768 + 512, and 0x81C0 is 0x7FC0 + 0x200.
    Write(folder, "headered-lorom", Image(33280, 0x81C0, 9, 0, 0x33, 0));
    Bytes hirom = Image(65536, 0xFFC0, 10, 1, 0xFF, 200);
    // The two words behind the version byte, at header + 0x1C and + 0x1E, complement each other
    // here: 0x0000 and 0xFFFF, or 0x1234 and 0xEDCB below, each pair XORing to 0xFFFF. Images that
    // skip this step leave both at zero.
    Set16(hirom, 0xFFDC, 0x0000);
    Set16(hirom, 0xFFDE, 0xFFFF);
    Write(folder, "headerless-hirom", hirom);
    Bytes headeredHirom = Image(66048, 0x101C0, 12, 22, 0x92, 3);
    Set16(headeredHirom, 0x101DC, 0x1234);
    Set16(headeredHirom, 0x101DE, 0xEDCB);
    headeredHirom[4] = '\x01';
    Write(folder, "headered-hirom-fig", headeredHirom);
    Bytes hints = Image(33280, 0x81C0, 9, 0, 0x33, 0);
    // Two characters for two bytes, 0x10 before the internal header, so nothing behind them
    // shifts.
    hints.replace(0x81B0, 2, "A4");
    hints[4] = '\xCC';
    hints[15] = '3';
    // Header + 0x15, the map byte: this must follow Image, which has put 0x20 there.
    hints[0x81D5] = '\xFD';
    Write(folder, "copier-hints", hints);
    Bytes mapByte = Image(32768, 0x7FC0, 23, 30, 0xCE, 129);
    mapByte[0x7FD5] = '\x92';
    Write(folder, "map-byte-and-bad-fields", mapByte);
}

// The frames of the protocol: sync, command, four parameters, check byte.
Bytes Frame(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) {
    Bytes frame = "\xD5\xAA\x96";
    for (uint8_t byte : {command, p1, p2, p3, p4}) {
        frame.push_back(static_cast<char>(byte));
    }
    // The check covers the command and parameters but not the sync bytes. Bank(1) gives 0x81 ^ 5 ^
    // 1 = 0x85.
    frame.push_back(static_cast<char>(0x81 ^ command ^ p1 ^ p2 ^ p3 ^ p4));
    return frame;
}

// A command 0 frame with address and length, each low byte first, then the data and a check byte
// of its own. The length has 16 bits, so data must stay below 65536 bytes. For 512 bytes to 0x0400
// the parameters are 00 04 00 02.
Bytes Write(uint16_t address, const Bytes& data) {
    Bytes bytes = Frame(0, address & 0xFF, address >> 8, data.size() & 0xFF, data.size() >> 8);
    // Starts from the same 0x81 as a frame's check but covers the data alone. An even number of
    // equal bytes cancels out, so 512 times 0x0C leaves 0x81.
    uint8_t check = 0x81;
    for (char byte : data) {
        check ^= static_cast<uint8_t>(byte);
    }
    return bytes + data + static_cast<char>(check);
}

Bytes Bank(uint16_t bank) {
    return Frame(5, bank & 0xFF, bank >> 8, 0, 0);
}

void FrameDecoderSeeds(const fs::path& folder) {
    Bytes block(512, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        // Only the low byte is kept, so the values wrap: index 37 gives 259, stored as 3. The
        // pattern repeats after 256 bytes.
        block[i] = static_cast<char>(i * 7);
    }
    Write(folder, "upload",
          Write(0xC008, "\x00") + Bank(0) + Write(0x0400, Bytes(512, '\x0C')) +
              Write(0xC010, "\x00") + Bank(1) + Write(0x8000, block) + Frame(6, 5, 2, 0, 0) +
              Frame(6, 1, 0x0C, 0, 0));
    Bytes badCheck = Frame(5, 3, 0, 0, 0);
    // Flipping one bit is enough to make the check wrong: 0x87 becomes 0x86.
    badCheck.back() ^= 1;
    Write(folder, "noise-and-a-bad-check",
          "\xD5\xD5\xAA\x00\x96" + badCheck + Bank(0x0FFF) + Write(0x9FF0, Bytes(32, '\x55')));
    Bytes badData = Write(0x8000, Bytes(16, '\x11'));
    // Here the frame's own check stays right and only the one behind the data is wrong, 0x01
    // instead of 0x81.
    badData.back() ^= 0x80;
    // The last write starts at 0xFFF0 and is 32 bytes long, so it runs 16 bytes past the top of a
    // 16-bit address.
    Write(folder, "bad-data-check", badData + Bank(0x1000) + Write(0xFFF0, Bytes(0x20, '\x22')));
}

void UploadSeeds(const fs::path& folder) {
    // The result stays 512 bytes long whatever the id, which overwrites as many bytes from offset
    // 8 on. The fuzz target appends image data only to a header of exactly 512 bytes.
    auto header = [](uint16_t count, uint8_t mode, uint8_t flags, const Bytes& id) {
        Bytes bytes(512, '\0');
        Set16(bytes, 0, count);
        bytes[2] = static_cast<char>(mode);
        bytes[3] = static_cast<char>(flags);
        bytes.replace(8, id.size(), id);
        return bytes;
    };
    auto seed = [&](const std::string& name, const std::string& port, const std::string& first,
                    const std::vector<fuzzing::UploadPart>& parts) {
        Write(folder, name, fuzzing::EncodeUploadInput({port, first, parts}));
    };
    // 16384 is the most data the target lets through, as it takes the length modulo 16385. Counts
    // up to 2 likewise survive its modulo 3.
    seed("two-blocks", "sim:copier,requests", "GAME.SWC", {{16384, header(2, 0x0C, 0, "")}});
    // Mode bit 0x40 is set in the two parts that have a successor and clear in the last.
    seed("three-parts", "sim:copier", "GAMEA.SWC",
         {{8192, header(1, 0x40, 0, "")},
          {8192, header(1, 0x40, 0, "")},
          {100, header(1, 0x08, 0x80, "")}});
    // Mode bit 0x40 is set although no second part is given.
    seed("digit-parts-missing", "sim:copier,busy=3", "GAME.1", {{8192, header(1, 0x40, 0, "")}});
    seed("refused-file-type", "sim:copier", "SAVE.SWC", {{8192, header(1, 0, 0, "\xAA\xBB\x05")}});
    // The header counts two blocks, but only 100 bytes of data follow it.
    seed("count-beyond-the-file", "sim:copier", "SHORT.SWC", {{100, header(2, 0, 0, "")}});
    seed("short-header", "sim:copier", "TINY.SWC", {{0, "\x01\x00\x40"}});
    seed("copier-stops", "sim:copier,dead-after=700", "GAME.SWC", {{8192, header(1, 0, 0, "")}});
    seed("dead-copier", "sim:copier,dead", "GAME.SWC", {{0, header(0, 0, 0, "")}});
    seed("unknown-port", "parport9", "GAME.SWC", {{0, header(0, 0, 0, "")}});
    // Once parsed, a port other than the simulator is swapped by the target for a ppdev path to a
    // regular file, so neither this seed nor the next reaches a real port.
    seed("ppdev", "ppdev:/dev/parport0", "GAME.SWC", {{0, header(0, 0, 0, "")}});
    seed("io", "io:0x378", "GAME.SWC", {{0, header(0, 0, 0, "")}});
}

// DATs of both forms: whole ones, and ones that break off or break the rules where the parsers
// check them.
void DatSeeds(const fs::path& folder) {
    const Bytes rom =
        "size=\"131072\" crc=\"1A2B3C4D\" sha1=\"0123456789abcdef0123456789abcdef01234567\"";
    Write(folder, "logiqx",
          "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Set</name></header>\n"
          "<game name=\"A (USA)\"><rom name=\"A (USA).sfc\" " +
              rom +
              "/></game>\n<machine name=\"B\"><rom name=\"B.sfc\" size=\"1\" crc=\"0\"/>"
              "<rom name=\"C.sfc\" status=\"nodump\"/></machine>\n</datafile>\n");
    Write(folder, "logiqx-broken", "<datafile>\n<game name=\"A\">\n<rom name=\"A\" size=\"x\"/>");
    Write(folder, "clrmamepro",
          "clrmamepro (\n\tname \"Set\"\n)\n\ngame (\n\tname \"A (USA)\"\n\trom ( name "
          "\"A (USA).sfc\" size 131072 crc 1A2B3C4D sha1 "
          "0123456789ABCDEF0123456789ABCDEF01234567 )\n)\nmachine ( name B rom ( name B.sfc "
          "size 1 crc 0 flags nodump ) rom ( name C size 2 crc FFFFFFFF ) )\n");
    // The quote before A is never closed, size has no number, and one parenthesis stays open.
    Write(folder, "clrmamepro-broken", "game (\n\tname \"A\n\trom ( name A size )\n");
}

// Patches made by the makers from the fuzz target's source to a few changed copies of it (a byte,
// a run, a moved block, grown, cut), and one UPS by hand: each behind the flags byte that keeps
// its CRC32s sound as the fuzzer changes it.
void PatchSeeds(const fs::path& folder) {
    const ::Bytes source = fuzzing::PatchSource();
    ::Bytes changed = source;
    // XOR with 0xFF changes the byte whatever the source holds there.
    changed[100] ^= 0xFF;
    std::fill_n(changed.begin() + 1000, 200, 0);
    ::Bytes moved = source;
    // Overwrites bytes 2048 to 2559 with the source's first 512, so the size stays 4096 and the
    // block now occurs twice.
    std::copy_n(source.begin(), 512, moved.begin() + 2048);
    ::Bytes grown = source;
    // Copies from source, not from grown itself, whose iterators the insertion may invalidate. The
    // result has 4096 + 700 = 4796 bytes.
    grown.insert(grown.end(), source.begin(), source.begin() + 700);
    const ::Bytes cut(source.begin(), source.begin() + 3000);
    // The target strips this byte from every input, so IPS seeds carry it too, although the flags
    // have no effect on them.
    const std::string flags(1, static_cast<char>(fuzzing::kSealPatch | fuzzing::kNameTheSource));
    auto seed = [&](const std::string& name, const ::Bytes& patch) {
        Write(folder, name, flags + Bytes(patch.begin(), patch.end()));
    };
    const struct {
        const char* name;
        // Refers to the copies above without copying them, so those must outlive the table.
        const ::Bytes& modified;
    } pairs[] = {{"changed", changed}, {"moved", moved}, {"grown", grown}, {"cut", cut}};
    for (const auto& pair : pairs) {
        seed(std::string(pair.name) + ".bps", MakeBps(source, pair.modified, "<fuzz/>"));
        ::Bytes ips;
        std::string why;
        // If no IPS patch can be made for a pair, its seed is left out and the others are still
        // written.
        if (MakeIps(source, pair.modified, ips, why)) {
            seed(std::string(pair.name) + ".ips", ips);
        }
    }
    // Sizes 4096 and 4098, a hunk 10 bytes in and one past the source's end; its CRC32s of the
    // source and the patch set by the flags.
    seed("hunks.ups",
         {'U',  'P',  'S', '1', 0x00, 0x9F, 0x02, 0x9F, 0x8A, 0x01, 0x00, 0x74, 0x9E, 0x5A,
          0x3C, 0x00, 0,   0,   0,    0,    0,    0,    0,    0,    0,    0,    0,    0});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const struct {
        const char* name;
        void (*make)(const fs::path&);
    } corpora[] = {{"identification", IdentificationSeeds},
                   {"framedecoder", FrameDecoderSeeds},
                   {"upload", UploadSeeds},
                   {"dat", DatSeeds},
                   {"patch", PatchSeeds}};
    for (const auto& corpus : corpora) {
        // Makes missing parent folders too and accepts existing ones, so a corpus can be refilled
        // in place.
        fs::create_directories(root / corpus.name);
        corpus.make(root / corpus.name);
    }
    return 0;
}
