// Which port the copier actions use, and the user's port setting that dravlet-cli ports --use
// writes: the window program and dravlet-cli read it alike, at every open of the driver device.
//
// The choice: the port the command line names (--port, ChoosePortForThisRun); else DRAVLET_PORT
// when it is set and not empty; else the one line of the file dravlet/port in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config); else kDefaultPort.
#pragma once

#include <string>

namespace portdriver {

enum class PortSource {
    kOption,    // --port on the command line
    kVariable,  // DRAVLET_PORT
    kSetting,   // the port setting's file
    kDefault,
};

struct PortChoice {
    std::string port;  // the port's name, in one of the forms of portforms.h
    PortSource source = PortSource::kDefault;
    std::string settingPath;  // where the setting is or would be; empty when no folder is known
};

// The port in use. False, with error saying why (it names the file, and the line where that is
// the fault), when the setting cannot be read or a name names no port.
bool ChoosePort(PortChoice& choice, std::string& error);

// Makes port (a name in one of the forms of portforms.h) the port in use for the rest of this
// process, over DRAVLET_PORT and the setting: what --port names. Empty takes it back. Called
// before the copier actions start, not while one is under way on another thread.
void ChoosePortForThisRun(const std::string& port);

// The setting's file: $XDG_CONFIG_HOME/dravlet/port (an absolute XDG_CONFIG_HOME only, as the
// XDG base directories ask), else $HOME/.config/dravlet/port; empty when neither is set.
std::string PortSettingPath();

// Whether port can be the setting: one line that names a port, its path (the ppdev device, the
// simulated copier's folder) absolute, as the setting is read in any working folder.
bool IsSettablePort(const std::string& port, std::string& reason);

// Makes port the setting, once IsSettablePort agrees: writes it into a temporary file beside the
// setting, flushed to the disk and renamed over it, so that no reader ever sees half a line. The
// folders are made as needed. False with error.
bool WritePortSetting(const std::string& port, std::string& error);

// Removes the setting, so that the default is used again; removed says whether there was one.
bool RemovePortSetting(bool& removed, std::string& error);

// The choice in words: "ppdev:/dev/parport0, the default", "sim:/tmp/c, from DRAVLET_PORT",
// "io:0x378, the setting in /home/u/.config/dravlet/port".
std::string DescribeChoice(const PortChoice& choice);

// What a user whose port cannot be opened is told to do: the port in use and whence it came, and
// the commands that list the ports and choose one. One or two sentences, each ending in a period.
std::string PortChoiceAdvice();

}  // namespace portdriver
