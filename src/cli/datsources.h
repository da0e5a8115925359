// The DATs a user names with --dat, as they are distributed: a DAT file; a DAT inside a .zip, .7z
// or .gz (the archive's one .dat or .xml member, or "ARCHIVE:MEMBER"); a folder of DATs (every
// .dat and .xml file in it, in the order of their names). Each is read whole before any image.
#pragma once

#include <functional>
#include <string>

#include "datfile.h"

// What takes each DAT read, in order.
using DatVisit = std::function<void(Dat&&)>;

// Reads the DATs that name stands for and hands each to take. False, with the message for the
// user in error (naming the file, or "ARCHIVE:MEMBER", and the line where the DAT's text is at
// fault), when one of them cannot be read or parsed, or an archive holds no DAT or more than one.
bool ReadNamedDats(const std::string& name, const DatVisit& take, std::string& error);
