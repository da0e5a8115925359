// How dravlet-cli's help shows an option, in the conventions of the GNU tools: "--map
// {lorom,hirom}", "--check [PORT]" for a value that may be left out, "IMAGE..." for several; what
// an option excludes or needs is said in its words where it matters, not in parser lists.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override;
};
