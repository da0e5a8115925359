// The images that the benchmarks which read whole files share: 4 to 32 Mbit of data that no two
// images have in common, every other one behind a 512-byte copier header, as a collection holds
// both.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct NoiseImages {
    std::vector<std::string> files;
    long long totalBytes = 0;
};

// count images in directory, named by ImagePath; ends the process with a message when one cannot
// be written.
NoiseImages WriteNoiseImages(const std::string& directory, int count);

}  // namespace bench
