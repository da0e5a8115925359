// --port PORT: the port of one run of a copier command, over DRAVLET_PORT and the port setting.
#pragma once

namespace CLI {
class App;
class Option;
}  // namespace CLI

// Adds --port to command; a name given is checked as it is parsed (a device path alone stands for
// ppdev: on it) and becomes the port in use for the rest of the run.
CLI::Option* AddPortOption(CLI::App& command);
