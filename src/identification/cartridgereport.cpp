#include "cartridgereport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cartridgecodes.h"
#include "nametables.h"

namespace {

constexpr const char* kCreditLine1 = "Super NES cartridge identification";
constexpr const char* kCreditLine2 = "Part of Dravlet, free software";

constexpr int kCountryUsa = 1;
constexpr int kCountryFinland = 4;
constexpr int kLastPalCountry = 13;

// The maker's name, with the few codes whose name depends on the country.
const char* MakerText(int country, int maker) {
    if (country == kCountryFinland && maker == 0x51) {
        return makernames[0];
    }
    if (maker == 0x92 && country == kCountryUsa) {
        return "McO'RIVER";
    }
    if (maker == 0xCE && country == kCountryUsa) {
        return "FCI";
    }
    // A maker code decoded from two characters can be anything, negative values included.
    if (static_cast<unsigned>(maker) > 255) {
        return makernames[2];
    }
    return makernames[maker];
}

void AddRegionLine(int country, std::string& console) {
    if (country <= kCountryUsa) {
        console += " (NTSC)\n";
    } else if (country <= kLastPalCountry) {
        console += " (PAL)\n";
    }
}

void AddCopierLine(const Cartridge& cartridge, std::string& console) {
    if (cartridge.kk == kHintProFighter && cartridge.h == 0) {
        console += cartridge.ramsize == 0 ? " (FIG SRAM OFF)" : " (FIG SRAM SET)";
    } else if (cartridge.kk > 0) {
        console += formatnames[cartridge.kk];
    }
}

// An image split over several files: by its layout or copier, and, independently, when a file of
// at most 8 Mbit (and 512 bytes) holds more than 1 Mbit less than its header declares. Both can
// hold, and then the marker shows twice.
void AddMultiFileMarkers(const Cartridge& cartridge, std::string& console) {
    constexpr const char* kMarker = " [Multi File]";
    if (cartridge.format == kHeaderlessHiRom || cartridge.format == kGameDoctorLoRom ||
        cartridge.kk == kHintMagicomIc2) {
        console += kMarker;
    }
    // Both in bytes, wide enough for the largest declared size, 32768 Mbit.
    const double dataBytes = static_cast<double>(cartridge.filembit) * kBytesPerMbit;
    const double declaredBytes = static_cast<double>(cartridge.mbit * kBytesPerMbit);
    const bool plainLayout =
        cartridge.format == kHeaderedLoRom || cartridge.format == kHeaderlessLoRom ||
        cartridge.format == kHeaderedHiRom || cartridge.format == kProFighterHiRom;
    // Less than this is at most 8 Mbit and 512 bytes of data.
    constexpr double kDataBound = 8 * kBytesPerMbit + 513;
    if (plainLayout && dataBytes < kDataBound && declaredBytes - dataBytes > kBytesPerMbit) {
        console += kMarker;
    }
}

// prefix, the value as "%d" writes it, then suffix, into text. Every report formats three such
// labels, and std::to_chars does it for a fraction of what snprintf costs.
void FormatInteger(char* text, std::size_t size, const char* prefix, int value,
                   const char* suffix) {
    char* const end = text + size - 1;
    char* at = text;
    const auto copy = [&at, end](const char* piece) {
        const std::size_t length = std::min(std::strlen(piece), static_cast<std::size_t>(end - at));
        std::memcpy(at, piece, length);
        at += length;
    };
    copy(prefix);
    at = std::to_chars(at, end, value).ptr;
    copy(suffix);
    *at = '\0';
}

// "Yes %4.0f bytes" with the count. A whole count below 2^53, as an image's bytes always are, is
// written as printf writes it, without its cost; any other takes snprintf's own rounding.
void FormatExtraBytes(char* text, std::size_t size, double bytes) {
    constexpr double kLargestExact = 9007199254740992.0;
    constexpr std::size_t kWidth = 4;
    // "Yes ", sixteen digits at the most, " bytes" and the zero byte.
    constexpr std::size_t kLongest = 4 + 16 + 6 + 1;
    if (size < kLongest || !(bytes >= 0 && bytes < kLargestExact && bytes == std::trunc(bytes))) {
        std::snprintf(text, size, "Yes %4.0f bytes", bytes);
        return;
    }
    char digits[24];
    const char* const begin = digits;
    const char* end = std::to_chars(digits, std::end(digits), static_cast<long long>(bytes)).ptr;
    const auto length = static_cast<std::size_t>(end - begin);
    const std::size_t padding = length < kWidth ? kWidth - length : 0;
    char* at = std::copy_n("Yes ", 4, text);
    at = std::fill_n(at, padding, ' ');
    at = std::copy(begin, end, at);
    std::strcpy(at, " bytes");
}

// Bytes beyond the last whole Mbit, or else beyond the size the header declares, are an intro or
// a trainer appended to the ROM data. Data of less than 1 Mbit is an image of its own size, never
// a trainer, whatever its header declares: homebrew headers often declare a size of their own.
void FormatIntroTrainer(const Cartridge& cartridge, char* text, std::size_t size) {
    const double filembit = cartridge.filembit;
    const double wholeMbit = std::trunc(filembit);
    const double mbit = cartridge.mbit;
    if (filembit < 1) {
        std::strcpy(text, "No");
        return;
    }
    if (filembit > wholeMbit) {
        FormatExtraBytes(text, size, (filembit - wholeMbit) * static_cast<double>(kBytesPerMbit));
    } else if (filembit > mbit && cartridge.mbit != 0) {
        FormatExtraBytes(text, size, (filembit - mbit) * static_cast<double>(kBytesPerMbit));
    } else {
        std::strcpy(text, "No");
    }
}

}  // namespace

const std::array<const char*, kPanelLineCount> kPanelCaptions = {
    "Format:", "Title:",       "Size:",     "Version:",       "Country:",
    "Maker:",  "Battery Ram:", "High-Rom:", "Intro/Trainer:",
};

char velkver[6] = {};

Report ReportCartridge(const Cartridge& cartridge) {
    Report report;
    char text[64];

    // As printf("Velk %.*s", ...) prints it: the version up to its first zero byte.
    report.console = "Velk ";
    report.console.append(velkver, strnlen(velkver, sizeof velkver));
    report.console += kCreditLine1;
    report.console += '\n';
    report.console += kCreditLine2;
    report.console += '\n';

    report.labels[kTitleLine] = TitleForDisplay(cartridge.title);
    if (cartridge.mbit == 0 && cartridge.sizeExponent > 0) {
        // Under 1 Mbit, where a size in whole Mbit would read 0: 2^p Kbyte is 2^p * 8 Kbit.
        FormatInteger(text, sizeof text, "", 8 << cartridge.sizeExponent, " Kbit");
    } else {
        FormatInteger(text, sizeof text, "", cartridge.mbit, " Mbit");
    }
    report.labels[kSizeLine] = text;
    FormatInteger(text, sizeof text, "", cartridge.ramsize, " Kbit");
    report.labels[kBatteryRamLine] = text;
    report.labels[kMakerLine] = MakerText(cartridge.country, cartridge.maker);
    report.labels[kCountryLine] = countrynames[cartridge.country];
    AddRegionLine(cartridge.country, report.console);
    FormatInteger(text, sizeof text, "1.", cartridge.version, "");
    report.labels[kVersionLine] = text;
    report.labels[kFormatLine] = formatnames[cartridge.format];
    AddCopierLine(cartridge, report.console);
    AddMultiFileMarkers(cartridge, report.console);
    report.labels[kHighRomLine] = cartridge.h == 1 ? "Yes" : "No";
    FormatIntroTrainer(cartridge, text, sizeof text);
    report.labels[kIntroTrainerLine] = text;
    return report;
}
