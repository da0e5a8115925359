#include "nametables.h"

const char formatnames[8][32] = {
    "Super Magicom (SMC)",              // 0
    "Multi Game Doctor II",             // 1
    "Super Wild Card (SWC)",            // 2
    "Multi Game Doctor II/Game Boxer",  // 3
    "Pro Fighter (FIG)",                // 4
    "",                                 // 5 (no code selects it)
    "Super Magicom IC2",                // 6
    "Game Doctor SF III",               // 7
};

const char countrynames[256][40] = {
    "Japan",                                // 0x00
    "U.S.A.",                               // 0x01
    "Europe, Australia, Oceania and Asia",  // 0x02
    "Sweden",                               // 0x03
    "Finland",                              // 0x04
    "Denmark",                              // 0x05
    "France",                               // 0x06
    "Holland",                              // 0x07
    "Spain",                                // 0x08
    "Germany, Austria and Switzerland",     // 0x09
    "Italy",                                // 0x0A
    "Hong Kong and China",                  // 0x0B
    "Indonesia",                            // 0x0C
    "Korea",                                // 0x0D
    "<<Unknown>>",                          // 0x0E
    "<<Unknown>>",                          // 0x0F
    "<<Unknown>>",                          // 0x10
    "<<Unknown>>",                          // 0x11
    "<<Unknown>>",                          // 0x12
    "<<Unknown>>",                          // 0x13
    "<<Unknown>>",                          // 0x14
    "<<Unknown>>",                          // 0x15
    "<<Unknown>>",                          // 0x16
    "<<Unknown>>",                          // 0x17
    "<<Unknown>>",                          // 0x18
    "<<Unknown>>",                          // 0x19
    "<<Unknown>>",                          // 0x1A
    "<<Unknown>>",                          // 0x1B
    "<<Unknown>>",                          // 0x1C
    "<<Unknown>>",                          // 0x1D
    "<<Unknown>>",                          // 0x1E
    "<<Unknown>>",                          // 0x1F
    "<<Unknown>>",                          // 0x20
    "<<Unknown>>",                          // 0x21
    "<<Unknown>>",                          // 0x22
    "<<Unknown>>",                          // 0x23
    "<<Unknown>>",                          // 0x24
    "<<Unknown>>",                          // 0x25
    "<<Unknown>>",                          // 0x26
    "<<Unknown>>",                          // 0x27
    "<<Unknown>>",                          // 0x28
    "<<Unknown>>",                          // 0x29
    "<<Unknown>>",                          // 0x2A
    "<<Unknown>>",                          // 0x2B
    "<<Unknown>>",                          // 0x2C
    "<<Unknown>>",                          // 0x2D
    "<<Unknown>>",                          // 0x2E
    "<<Unknown>>",                          // 0x2F
    "<<Unknown>>",                          // 0x30
    "<<Unknown>>",                          // 0x31
    "<<Unknown>>",                          // 0x32
    "<<Unknown>>",                          // 0x33
    "<<Unknown>>",                          // 0x34
    "<<Unknown>>",                          // 0x35
    "<<Unknown>>",                          // 0x36
    "<<Unknown>>",                          // 0x37
    "<<Unknown>>",                          // 0x38
    "<<Unknown>>",                          // 0x39
    "<<Unknown>>",                          // 0x3A
    "<<Unknown>>",                          // 0x3B
    "<<Unknown>>",                          // 0x3C
    "<<Unknown>>",                          // 0x3D
    "<<Unknown>>",                          // 0x3E
    "<<Unknown>>",                          // 0x3F
    "<<Unknown>>",                          // 0x40
    "<<Unknown>>",                          // 0x41
    "<<Unknown>>",                          // 0x42
    "<<Unknown>>",                          // 0x43
    "<<Unknown>>",                          // 0x44
    "<<Unknown>>",                          // 0x45
    "<<Unknown>>",                          // 0x46
    "<<Unknown>>",                          // 0x47
    "<<Unknown>>",                          // 0x48
    "<<Unknown>>",                          // 0x49
    "<<Unknown>>",                          // 0x4A
    "<<Unknown>>",                          // 0x4B
    "<<Unknown>>",                          // 0x4C
    "<<Unknown>>",                          // 0x4D
    "<<Unknown>>",                          // 0x4E
    "<<Unknown>>",                          // 0x4F
    "<<Unknown>>",                          // 0x50
    "<<Unknown>>",                          // 0x51
    "<<Unknown>>",                          // 0x52
    "<<Unknown>>",                          // 0x53
    "<<Unknown>>",                          // 0x54
    "<<Unknown>>",                          // 0x55
    "<<Unknown>>",                          // 0x56
    "<<Unknown>>",                          // 0x57
    "<<Unknown>>",                          // 0x58
    "<<Unknown>>",                          // 0x59
    "<<Unknown>>",                          // 0x5A
    "<<Unknown>>",                          // 0x5B
    "<<Unknown>>",                          // 0x5C
    "<<Unknown>>",                          // 0x5D
    "<<Unknown>>",                          // 0x5E
    "<<Unknown>>",                          // 0x5F
    "<<Unknown>>",                          // 0x60
    "<<Unknown>>",                          // 0x61
    "<<Unknown>>",                          // 0x62
    "<<Unknown>>",                          // 0x63
    "<<Unknown>>",                          // 0x64
    "<<Unknown>>",                          // 0x65
    "<<Unknown>>",                          // 0x66
    "<<Unknown>>",                          // 0x67
    "<<Unknown>>",                          // 0x68
    "<<Unknown>>",                          // 0x69
    "<<Unknown>>",                          // 0x6A
    "<<Unknown>>",                          // 0x6B
    "<<Unknown>>",                          // 0x6C
    "<<Unknown>>",                          // 0x6D
    "<<Unknown>>",                          // 0x6E
    "<<Unknown>>",                          // 0x6F
    "<<Unknown>>",                          // 0x70
    "<<Unknown>>",                          // 0x71
    "<<Unknown>>",                          // 0x72
    "<<Unknown>>",                          // 0x73
    "<<Unknown>>",                          // 0x74
    "<<Unknown>>",                          // 0x75
    "<<Unknown>>",                          // 0x76
    "<<Unknown>>",                          // 0x77
    "<<Unknown>>",                          // 0x78
    "<<Unknown>>",                          // 0x79
    "<<Unknown>>",                          // 0x7A
    "<<Unknown>>",                          // 0x7B
    "<<Unknown>>",                          // 0x7C
    "<<Unknown>>",                          // 0x7D
    "<<Unknown>>",                          // 0x7E
    "<<Unknown>>",                          // 0x7F
    "<<Unknown>>",                          // 0x80
    "<<Unknown>>",                          // 0x81
    "<<Unknown>>",                          // 0x82
    "<<Unknown>>",                          // 0x83
    "<<Unknown>>",                          // 0x84
    "<<Unknown>>",                          // 0x85
    "<<Unknown>>",                          // 0x86
    "<<Unknown>>",                          // 0x87
    "<<Unknown>>",                          // 0x88
    "<<Unknown>>",                          // 0x89
    "<<Unknown>>",                          // 0x8A
    "<<Unknown>>",                          // 0x8B
    "<<Unknown>>",                          // 0x8C
    "<<Unknown>>",                          // 0x8D
    "<<Unknown>>",                          // 0x8E
    "<<Unknown>>",                          // 0x8F
    "<<Unknown>>",                          // 0x90
    "<<Unknown>>",                          // 0x91
    "<<Unknown>>",                          // 0x92
    "<<Unknown>>",                          // 0x93
    "<<Unknown>>",                          // 0x94
    "<<Unknown>>",                          // 0x95
    "<<Unknown>>",                          // 0x96
    "<<Unknown>>",                          // 0x97
    "<<Unknown>>",                          // 0x98
    "<<Unknown>>",                          // 0x99
    "<<Unknown>>",                          // 0x9A
    "<<Unknown>>",                          // 0x9B
    "<<Unknown>>",                          // 0x9C
    "<<Unknown>>",                          // 0x9D
    "<<Unknown>>",                          // 0x9E
    "<<Unknown>>",                          // 0x9F
    "<<Unknown>>",                          // 0xA0
    "<<Unknown>>",                          // 0xA1
    "<<Unknown>>",                          // 0xA2
    "<<Unknown>>",                          // 0xA3
    "<<Unknown>>",                          // 0xA4
    "<<Unknown>>",                          // 0xA5
    "<<Unknown>>",                          // 0xA6
    "<<Unknown>>",                          // 0xA7
    "<<Unknown>>",                          // 0xA8
    "<<Unknown>>",                          // 0xA9
    "<<Unknown>>",                          // 0xAA
    "<<Unknown>>",                          // 0xAB
    "<<Unknown>>",                          // 0xAC
    "<<Unknown>>",                          // 0xAD
    "<<Unknown>>",                          // 0xAE
    "<<Unknown>>",                          // 0xAF
    "<<Unknown>>",                          // 0xB0
    "<<Unknown>>",                          // 0xB1
    "<<Unknown>>",                          // 0xB2
    "<<Unknown>>",                          // 0xB3
    "<<Unknown>>",                          // 0xB4
    "<<Unknown>>",                          // 0xB5
    "<<Unknown>>",                          // 0xB6
    "<<Unknown>>",                          // 0xB7
    "<<Unknown>>",                          // 0xB8
    "<<Unknown>>",                          // 0xB9
    "<<Unknown>>",                          // 0xBA
    "<<Unknown>>",                          // 0xBB
    "<<Unknown>>",                          // 0xBC
    "<<Unknown>>",                          // 0xBD
    "<<Unknown>>",                          // 0xBE
    "<<Unknown>>",                          // 0xBF
    "<<Unknown>>",                          // 0xC0
    "<<Unknown>>",                          // 0xC1
    "<<Unknown>>",                          // 0xC2
    "<<Unknown>>",                          // 0xC3
    "<<Unknown>>",                          // 0xC4
    "<<Unknown>>",                          // 0xC5
    "<<Unknown>>",                          // 0xC6
    "<<Unknown>>",                          // 0xC7
    "<<Unknown>>",                          // 0xC8
    "<<Unknown>>",                          // 0xC9
    "<<Unknown>>",                          // 0xCA
    "<<Unknown>>",                          // 0xCB
    "<<Unknown>>",                          // 0xCC
    "<<Unknown>>",                          // 0xCD
    "<<Unknown>>",                          // 0xCE
    "<<Unknown>>",                          // 0xCF
    "<<Unknown>>",                          // 0xD0
    "<<Unknown>>",                          // 0xD1
    "<<Unknown>>",                          // 0xD2
    "<<Unknown>>",                          // 0xD3
    "<<Unknown>>",                          // 0xD4
    "<<Unknown>>",                          // 0xD5
    "<<Unknown>>",                          // 0xD6
    "<<Unknown>>",                          // 0xD7
    "<<Unknown>>",                          // 0xD8
    "<<Unknown>>",                          // 0xD9
    "<<Unknown>>",                          // 0xDA
    "<<Unknown>>",                          // 0xDB
    "<<Unknown>>",                          // 0xDC
    "<<Unknown>>",                          // 0xDD
    "<<Unknown>>",                          // 0xDE
    "<<Unknown>>",                          // 0xDF
    "<<Unknown>>",                          // 0xE0
    "<<Unknown>>",                          // 0xE1
    "<<Unknown>>",                          // 0xE2
    "<<Unknown>>",                          // 0xE3
    "<<Unknown>>",                          // 0xE4
    "<<Unknown>>",                          // 0xE5
    "<<Unknown>>",                          // 0xE6
    "<<Unknown>>",                          // 0xE7
    "<<Unknown>>",                          // 0xE8
    "<<Unknown>>",                          // 0xE9
    "<<Unknown>>",                          // 0xEA
    "<<Unknown>>",                          // 0xEB
    "<<Unknown>>",                          // 0xEC
    "<<Unknown>>",                          // 0xED
    "<<Unknown>>",                          // 0xEE
    "<<Unknown>>",                          // 0xEF
    "<<Unknown>>",                          // 0xF0
    "<<Unknown>>",                          // 0xF1
    "<<Unknown>>",                          // 0xF2
    "<<Unknown>>",                          // 0xF3
    "<<Unknown>>",                          // 0xF4
    "<<Unknown>>",                          // 0xF5
    "<<Unknown>>",                          // 0xF6
    "<<Unknown>>",                          // 0xF7
    "<<Unknown>>",                          // 0xF8
    "<<Unknown>>",                          // 0xF9
    "<<Unknown>>",                          // 0xFA
    "<<Unknown>>",                          // 0xFB
    "<<Unknown>>",                          // 0xFC
    "<<Unknown>>",                          // 0xFD
    "<<Unknown>>",                          // 0xFE
    "<<INVALID>>",                          // 0xFF
};

const char makernames[256][33] = {
    "<<INVALID>>",                       // 0x00
    "Nintendo",                          // 0x01
    "<<Unknown 2>>",                     // 0x02
    "Imagineer-Zoom",                    // 0x03
    "<<Unknown 4>>",                     // 0x04
    "Zamuse",                            // 0x05
    "Falcom",                            // 0x06
    "<<Unknown 7>>",                     // 0x07
    "Capcom",                            // 0x08
    "HOT-B",                             // 0x09
    "Jaleco",                            // 0x0A
    "Coconuts",                          // 0x0B
    "Coconuts",                          // 0x0C
    "<<Unknown 13>>",                    // 0x0D
    "Technos",                           // 0x0E
    "Pack-In-Video",                     // 0x0F
    "<<Unknown 16>>",                    // 0x10
    "Starfish",                          // 0x11
    "Gremlin Graphics",                  // 0x12
    "Electronic Arts",                   // 0x13
    "<<Unknown 20>>",                    // 0x14
    "Cobra Team",                        // 0x15
    "Human",                             // 0x16
    "KOEI",                              // 0x17
    "Hudson Soft",                       // 0x18
    "Yanoman",                           // 0x19
    "Yanoman",                           // 0x1A
    "<<Unknown 27>>",                    // 0x1B
    "Tecmo Products",                    // 0x1C
    "<<Unknown 29>>",                    // 0x1D
    "Open System",                       // 0x1E
    "Virgin Games",                      // 0x1F
    "KSS",                               // 0x20
    "Sunsoft",                           // 0x21
    "Pow",                               // 0x22
    "Micro World",                       // 0x23
    "<<Unknown 36>>",                    // 0x24
    "<<Unknown 37>>",                    // 0x25
    "Enix",                              // 0x26
    "Loriciel/Electro Brain",            // 0x27
    "Kemco",                             // 0x28
    "Seta",                              // 0x29
    "<<Unknown 42>>",                    // 0x2A
    "<<Unknown 43>>",                    // 0x2B
    "<<Unknown 44>>",                    // 0x2C
    "Visit",                             // 0x2D
    "<<Unknown 46>>",                    // 0x2E
    "<<Unknown 47>>",                    // 0x2F
    "Viacom New Media",                  // 0x30
    "Carrozzeria",                       // 0x31
    "Dynamic",                           // 0x32
    "<<UNDEFINED>>",                     // 0x33
    "Magifact",                          // 0x34
    "Hect",                              // 0x35
    "<<Unknown 54>>",                    // 0x36
    "<<Unknown 55>>",                    // 0x37
    "<<Unknown 56>>",                    // 0x38
    "<<Unknown 57>>",                    // 0x39
    "<<Unknown 58>>",                    // 0x3A
    "Arcade Zone",                       // 0x3B
    "Empire Software",                   // 0x3C
    "Loriciel",                          // 0x3D
    "<<Unknown 62>>",                    // 0x3E
    "<<Unknown 63>>",                    // 0x3F
    "Seika",                             // 0x40
    "Ubi Soft",                          // 0x41
    "<<Unknown 66>>",                    // 0x42
    "<<Unknown 67>>",                    // 0x43
    "<<Unknown 68>>",                    // 0x44
    "<<Unknown 69>>",                    // 0x45
    "System 3",                          // 0x46
    "Spectrum HoloByte",                 // 0x47
    "<<Unknown 72>>",                    // 0x48
    "Irem",                              // 0x49
    "<<Unknown 74>>",                    // 0x4A
    "Raya Systems",                      // 0x4B
    "Renovation Products*",              // 0x4C
    "Malibu Games",                      // 0x4D
    "<<Unknown 78>>",                    // 0x4E
    "U.S. Gold",                         // 0x4F
    "Absolute",                          // 0x50
    "Acclaim",                           // 0x51
    "Activision",                        // 0x52
    "American Sammy",                    // 0x53
    "Gametek",                           // 0x54
    "Hi Tech Entertainment",             // 0x55
    "LJN",                               // 0x56
    "<<Unknown 87>>",                    // 0x57
    "<<Unknown 88>>",                    // 0x58
    "<<Unknown 89>>",                    // 0x59
    "Mindscape",                         // 0x5A
    "<<Unknown 91>>",                    // 0x5B
    "<<Unknown 92>>",                    // 0x5C
    "Tradewest",                         // 0x5D
    "<<Unknown 94>>",                    // 0x5E
    "American Softworks",                // 0x5F
    "Titus",                             // 0x60
    "Virgin Interactive Entertainment",  // 0x61
    "Maxis*",                            // 0x62
    "Origin/FCI/Pony Canyon",            // 0x63
    "<<Unknown 100>>",                   // 0x64
    "<<Unknown 101>>",                   // 0x65
    "<<Unknown 102>>",                   // 0x66
    "Ocean",                             // 0x67
    "<<Unknown 104>>",                   // 0x68
    "Electronic Arts",                   // 0x69
    "<<Unknown 106>>",                   // 0x6A
    "Laserbeam",                         // 0x6B
    "<<Unknown 108>>",                   // 0x6C
    "<<Unknown 109>>",                   // 0x6D
    "Elite",                             // 0x6E
    "Electro Brain",                     // 0x6F
    "Infogrames",                        // 0x70
    "Interplay",                         // 0x71
    "LucasArts",                         // 0x72
    "Parker Brothers",                   // 0x73
    "Konami",                            // 0x74
    "STORM*",                            // 0x75
    "<<Unknown 118>>",                   // 0x76
    "<<Unknown 119>>",                   // 0x77
    "T*HQ",                              // 0x78
    "Accolade",                          // 0x79
    "Triffix",                           // 0x7A
    "<<Unknown 123>>",                   // 0x7B
    "Microprose",                        // 0x7C
    "<<Unknown 125>>",                   // 0x7D
    "<<Unknown 126>>",                   // 0x7E
    "Kemco",                             // 0x7F
    "Misawa",                            // 0x80
    "Teichio",                           // 0x81
    "Namco",                             // 0x82
    "Lozc",                              // 0x83
    "KOEI",                              // 0x84
    "<<Unknown 133>>",                   // 0x85
    "T.I.M.",                            // 0x86
    "<<Unknown 135>>",                   // 0x87
    "Datam Polystar",                    // 0x88
    "<<Unknown 137>>",                   // 0x89
    "<<Unknown 138>>",                   // 0x8A
    "Bullet-Proof Software",             // 0x8B
    "Vic Tokai",                         // 0x8C
    "<<Unknown 141>>",                   // 0x8D
    "Character Soft",                    // 0x8E
    "I'Max",                             // 0x8F
    "Takara",                            // 0x90
    "Chun Soft",                         // 0x91
    "Video System",                      // 0x92
    "Bec",                               // 0x93
    "<<Unknown 148>>",                   // 0x94
    "Varie",                             // 0x95
    "<<Unknown 150>>",                   // 0x96
    "Kaneco",                            // 0x97
    "<<Unknown 152>>",                   // 0x98
    "Pack-In-Video",                     // 0x99
    "Nichibutsu",                        // 0x9A
    "Tecmo",                             // 0x9B
    "Imagineer",                         // 0x9C
    "<<Unknown 157>>",                   // 0x9D
    "<<Unknown 158>>",                   // 0x9E
    "<<Unknown 159>>",                   // 0x9F
    "Telenet",                           // 0xA0
    "Hori",                              // 0xA1
    "<<Unknown 162>>",                   // 0xA2
    "<<Unknown 163>>",                   // 0xA3
    "Konami",                            // 0xA4
    "K. Amusement Leasing Co.",          // 0xA5
    "<<Unknown 166>>",                   // 0xA6
    "Takara",                            // 0xA7
    "<<Unknown 168>>",                   // 0xA8
    "Technos",                           // 0xA9
    "JVC",                               // 0xAA
    "<<Unknown 171>>",                   // 0xAB
    "TOEI Animation",                    // 0xAC
    "Toho",                              // 0xAD
    "<<Unknown 174>>",                   // 0xAE
    "Namco",                             // 0xAF
    "<<Unknown 176>>",                   // 0xB0
    "ASCII",                             // 0xB1
    "Bandai",                            // 0xB2
    "<<Unknown 179>>",                   // 0xB3
    "Enix",                              // 0xB4
    "<<Unknown 181>>",                   // 0xB5
    "Halken",                            // 0xB6
    "<<Unknown 183>>",                   // 0xB7
    "<<Unknown 184>>",                   // 0xB8
    "<<Unknown 185>>",                   // 0xB9
    "Culture Brain",                     // 0xBA
    "Sunsoft",                           // 0xBB
    "Toshiba EMI",                       // 0xBC
    "Sony Imagesoft",                    // 0xBD
    "<<Unknown 190>>",                   // 0xBE
    "Sammy",                             // 0xBF
    "Taito",                             // 0xC0
    "<<Unknown 193>>",                   // 0xC1
    "Kemco",                             // 0xC2
    "Square",                            // 0xC3
    "Tokuma Soft",                       // 0xC4
    "Data East",                         // 0xC5
    "Tonkinhouse",                       // 0xC6
    "<<Unknown 199>>",                   // 0xC7
    "KOEI",                              // 0xC8
    "<<Unknown 201>>",                   // 0xC9
    "Konami",                            // 0xCA
    "NTVIC",                             // 0xCB
    "<<Unknown 204>>",                   // 0xCC
    "Meldac",                            // 0xCD
    "Pony Canyon",                       // 0xCE
    "Sotsu Agency/Sunrise",              // 0xCF
    "Disco/Taito",                       // 0xD0
    "Sofel",                             // 0xD1
    "Quest",                             // 0xD2
    "Sigma*",                            // 0xD3
    "<<Unknown 212>>",                   // 0xD4
    "<<Unknown 213>>",                   // 0xD5
    "Naxat",                             // 0xD6
    "<<Unknown 215>>",                   // 0xD7
    "Capcom",                            // 0xD8
    "Banpresto",                         // 0xD9
    "Tomy",                              // 0xDA
    "Acclaim",                           // 0xDB
    "<<Unknown 220>>",                   // 0xDC
    "NCS",                               // 0xDD
    "Human",                             // 0xDE
    "Altron",                            // 0xDF
    "Jaleco",                            // 0xE0
    "<<Unknown 225>>",                   // 0xE1
    "Yutaka",                            // 0xE2
    "<<Unknown 227>>",                   // 0xE3
    "T&Esoft",                           // 0xE4
    "Epoch",                             // 0xE5
    "<<Unknown 230>>",                   // 0xE6
    "Athena",                            // 0xE7
    "Asmik",                             // 0xE8
    "Natsume",                           // 0xE9
    "King Records",                      // 0xEA
    "Atlus",                             // 0xEB
    "Sony Music Entertainment",          // 0xEC
    "<<Unknown 237>>",                   // 0xED
    "IGS",                               // 0xEE
    "<<Unknown 239>>",                   // 0xEF
    "<<Unknown 240>>",                   // 0xF0
    "Motown Software",                   // 0xF1
    "Left Field Entertainment",          // 0xF2
    "Beam Software/Extreme",             // 0xF3
    "TecMagik",                          // 0xF4
    "<<Unknown 245>>",                   // 0xF5
    "<<Unknown 246>>",                   // 0xF6
    "<<Unknown 247>>",                   // 0xF7
    "<<Unknown 248>>",                   // 0xF8
    "Cybersoft",                         // 0xF9
    "<<Unknown 250>>",                   // 0xFA
    "<<Unknown 251>>",                   // 0xFB
    "<<Unknown 252>>",                   // 0xFC
    "<<Unknown 253>>",                   // 0xFD
    "Davidson",                          // 0xFE
    "<<INVALID>>",                       // 0xFF
};
