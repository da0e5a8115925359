// Any bytes read as a DAT, as a user's DAT file is: the XML form to pugixml, the text form to its
// own parser. A DAT that is refused says why and names a line the text has; one that is taken
// lists ROMs that data can match, and the data of its first ROM is found as that ROM.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datfile.h"
#include "datindex.h"
#include "fuzzing.h"

namespace {

void CheckRefusal(std::string_view text, const DatError& error) {
    if (error.reason.empty() || error.file != "fuzz.dat") {
        fuzzing::Fail("a refused DAT does not say why, or names another file");
    }
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error.line > lines) {
        fuzzing::Fail("a refused DAT names a line beyond its end");
    }
}

void CheckFirstRomIsFound(const Dat& dat) {
    const DatRom& first = dat.roms.front();
    if (!first.sha1 && !(first.size && first.crc32)) {
        fuzzing::Fail("a ROM that no data can match was taken");
    }
    ImageHashes hashes;
    if (first.sha1) {
        hashes.data.sha1 = *first.sha1;
    } else {
        hashes.data.bytes = *first.size;
        hashes.data.crc32 = *first.crc32;
    }
    DatIndex index;
    index.Add(dat);
    if (index.Match(hashes, first.name).status != DatStatus::kVerified) {
        fuzzing::Fail("the data of a listed ROM was not found");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Dat dat;
    DatError error;
    if (!ParseDat(text, "fuzz.dat", dat, error)) {
        CheckRefusal(text, error);
        return 0;
    }
    if (dat.roms.empty()) {
        fuzzing::Fail("a DAT that lists no ROM was taken");
    }
    CheckFirstRomIsFound(dat);
    return 0;
}
