/*
 * Points the port at a temporary folder and tells whether a recording appeared there.
 */
#include "simcopier.h"

#include <filesystem>

namespace copiertest {

// fDir must stay declared before fPort, whose value uses its path.
SimCopier::SimCopier(const std::string& options)
    : fPort("sim:" + fDir.Path().string() + (options.empty() ? "" : "," + options)) {}

bool SimCopier::Recorded() const {
    return std::filesystem::exists(fDir.File("wire.bin"));
}

}  // namespace copiertest
