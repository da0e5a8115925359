// A fixdat: the games of the DATs that a collection lacks, as a Logiqx XML DAT of their own, so
// that a ROM manager can look for just those.
#pragma once

#include <string>
#include <vector>

#include "collectionaudit.h"

// The XML text: a header naming the source DATs and the date (YYYY-MM-DD), then each game with
// its ROMs as its DAT lists them (name, size, crc, sha1, as far as the DAT gives them).
std::string FixdatText(const std::vector<const DatGame*>& missing,
                       const std::vector<std::string>& sources, const std::string& date);
