// How dravlet-cli's help shows an option, in the conventions of the GNU tools: "--map
// {lorom,hirom}", "--check [PORT]" for a value that may be left out, "IMAGE..." for several; what
// an option excludes or needs is said in its words where it matters, not in parser lists. Every
// subcommand's help ends the same way, with its two examples and its exit statuses; what it
// leaves out is the manual page's (dravlet-cli-manual writes it from the same parser).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

struct Subcommand;

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override;
};

// "Examples:", the two command lines, then "Exit status: 0, 1, 2 ..." and where the rest is.
std::string SubcommandFooter(const Subcommand& command);

// What a subcommand run without an argument it needs prints on standard error, as the GNU tools
// do: "Usage: dravlet-cli info [OPTIONS] FILE..." and "Try 'dravlet-cli info --help' for more.",
// after what is missing when something else was given. Empty when nothing it needs is missing.
std::string MissingArgumentText(const CLI::App& command);
