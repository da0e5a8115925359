// The cases of fixtures/hashes.txt, which fixtures/make_fixtures.py wrote with Python's hashlib
// and zlib: how each image is made (synthetic_image.h) and its hashes in hex.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace pythonhashes {

// One line of hashes.txt: how the image is made, and its hashes in hex (crc32, md5, sha1,
// sha256), of the data and, for a headered one, of the whole file.
struct HashCase {
    std::string name;
    std::size_t header = 0;
    std::size_t data = 0;
    std::uint32_t seed = 0;
    std::array<std::string, 4> dataHex;
    std::array<std::string, 4> fileHex;
};

inline void PrintTo(const HashCase& hashCase, std::ostream* out) {
    *out << hashCase.name;
}

inline std::vector<HashCase> LoadCases() {
    std::ifstream in(DRAVLET_FIXTURES "/hashes.txt");
    std::vector<HashCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        HashCase hashCase;
        fields >> hashCase.name >> hashCase.header >> hashCase.data >> hashCase.seed;
        for (std::string& hex : hashCase.dataHex) {
            fields >> hex;
        }
        for (std::string& hex : hashCase.fileHex) {
            fields >> hex;
        }
        cases.push_back(hashCase);
    }
    return cases;
}

}  // namespace pythonhashes
