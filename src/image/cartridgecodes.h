// The layout codes and copier hints of an identification: indexes into formatnames.
#pragma once

// Layout codes (Cartridge::format).
constexpr int kHeaderedLoRom = 0;
constexpr int kHeaderlessLoRom = 1;
constexpr int kHeaderedHiRom = 2;
constexpr int kHeaderlessHiRom = 3;
// A headered HiROM image written by a Pro Fighter.
constexpr int kProFighterHiRom = 4;
// A headered image written by a Game Doctor SF III.
constexpr int kGameDoctorLoRom = 7;

// Copier hints (Cartridge::kk); 0 is none.
constexpr int kHintSuperWildCard = 2;
constexpr int kHintProFighter = 4;
constexpr int kHintMagicomIc2 = 6;
constexpr int kHintGameDoctor = 7;

// 1 Mbit, the unit of ROM sizes, in bytes.
constexpr long long kBytesPerMbit = 131072;
