/*
 * Scores the header at each place the data holds and keeps the best one.
 */
#include "mapscore.h"

ScoredMap ScoreMap(const std::array<InternalHeader, kMapCount>& headers,
                   const std::array<bool, kMapCount>& held, std::uint16_t computedChecksum,
                   std::uint64_t dataLength) {
    ScoredMap best;
    // Below zero, so that a held header scoring 0 is still taken.
    int bestScore = -1;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (!held[i]) {
            continue;
        }
        const auto map = static_cast<CartridgeMap>(i);
        const int score = ScoreHeader(map, headers[i], computedChecksum, dataLength);
        if (score > bestScore) {
            best = {map, score};
            bestScore = score;
        }
    }
    return best;
}
