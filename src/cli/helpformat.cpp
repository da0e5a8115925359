/*
 * Shapes the help and the error text of the subcommands from what the parser and the Subcommand
 * table already hold. The formatter supplies the part after an option's name, and the
 * missing-argument text uses that same formatter for its usage line, so both show arguments alike.
 * The functions return strings and print nothing themselves.
 */
#include "helpformat.h"

#include "commands.h"

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_positional()) {
        return option->get_expected_max() > 1 ? "..." : "";
    }
    // A flag takes no value, so nothing follows its name.
    if (option->get_type_size() == 0 || option->get_expected_max() == 0) {
        return "";
    }
    const std::string type = option->get_type_name();
    return option->get_expected_min() == 0 ? " [" + type + "]" : " " + type;
}

std::string SubcommandFooter(const Subcommand& command) {
    std::string footer = "Examples:\n";
    for (const Example& example : command.examples) {
        footer += std::string("  ") + example.line + "\n";
    }
    if (command.statuses.empty()) {
        return footer + "What each exit status means, and more: man dravlet-cli";
    }
    std::string statuses;
    for (const ExitStatus status : command.statuses) {
        // Each number adds at least one character, so the text is empty only before the first and
        // the commas fall between: "0, 1, 2".
        statuses += (statuses.empty() ? "" : ", ") + std::to_string(status);
    }
    return footer + "Exit status: " + statuses + " (man dravlet-cli says what each means).";
}

std::string MissingArgumentText(const CLI::App& command) {
    const auto positionals =
        command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    std::string missing;
    bool anyGiven = false;
    // The loop runs to the end even after a missing argument is found, because a later positional
    // may have been given and anyGiven must know of it. Only positionals count; flags alone leave
    // it false.
    for (const CLI::Option* option : positionals) {
        anyGiven = anyGiven || option->count() > 0;
        if (option->get_required() && option->count() == 0 && missing.empty()) {
            missing = option->get_name();
        }
    }
    if (missing.empty()) {
        return {};
    }
    const std::string name = "dravlet-cli " + command.get_name();
    // When no positional was given, the usage line says enough; otherwise the first missing
    // argument is named before it.
    return (anyGiven ? name + ": " + missing + " is required\n" : "") +
           HelpFormatter().make_usage(&command, name) + "Try '" + name + " --help' for more.\n";
}
