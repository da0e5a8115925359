// Writes dravlet-cli's manual page (troff, man(7)) to standard output, from the command line the
// program parses: its subcommands, their options and help texts, the port forms and the exit
// statuses. The build makes the installed page with it, so the page lists what the help lists.
#include <CLI/CLI.hpp>

#include <portforms.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "commands.h"
#include "dravletcli.h"
#include "standardoutput.h"

namespace {

// Text as troff shows it: its own backslashes and minus signs escaped, and no line that starts
// with a control character.
std::string Escaped(const std::string& text) {
    // A plain minus may be set as a hyphen, which cannot be pasted into a shell, so "--json"
    // becomes "\-\-json". Text must pass through here once only: a second pass would turn "\-"
    // into "\e\-".
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// Paragraphs of a help text, one per line of it.
void Paragraphs(std::ostream& page, const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Empty lines are dropped, as .PP already sets the paragraphs apart.
        if (!line.empty()) {
            // troff takes a line that starts with a dot or an apostrophe as a request; the
            // zero-width \& before it prevents that. It is added outside Escaped, which would
            // escape its backslash.
            page << ".PP\n"
                 << (line.front() == '.' || line.front() == '\'' ? "\\&" : "") << Escaped(line)
                 << "\n";
        }
    }
}

// "[--json] [--verify] FILE...": what a subcommand's synopsis shows of its options.
std::string Synopsis(const CLI::App& command) {
    std::string synopsis;
    for (const CLI::Option* option : command.get_options()) {
        const std::string name = option->get_name();
        // CLI11 gives an empty name for an option hidden by an empty group. The help option is
        // left out, as the page tells of it once for all commands.
        if (name.empty() || name == "--help") {
            continue;
        }
        std::string shown = option->get_positional() ? option->get_name(true) : name;
        // A flag takes no value, so its greatest count is 0 and the name stands alone. A least
        // count of 0 means that the value may be left out, shown as "--name [TYPE]" rather than
        // "--name TYPE".
        if (!option->get_positional() && option->get_expected_max() > 0) {
            shown += option->get_expected_min() == 0 ? " [" + option->get_type_name() + "]"
                                                     : " " + option->get_type_name();
        }
        if (option->get_positional() && option->get_expected_max() > 1) {
            shown += "...";
        }
        // What is required stands bare and the rest goes in brackets, value included.
        synopsis +=
            (synopsis.empty() ? "" : " ") + (option->get_required() ? shown : "[" + shown + "]");
    }
    return synopsis;
}

void Options(std::ostream& page, const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        const std::string name = option->get_name(true, true);
        // The name shown here holds all the option's forms joined by commas, such as "-h,--help",
        // so the test for help needs the single name instead.
        if (name.empty() || option->get_name() == "--help") {
            continue;
        }
        std::string shown = name;
        if (!option->get_positional() && option->get_expected_max() > 0) {
            shown += option->get_expected_min() == 0 ? " [" + option->get_type_name() + "]"
                                                     : " " + option->get_type_name();
        }
        // .TP takes the next line as the tag and indents what follows it, so the option and its
        // description must be on separate lines.
        page << ".TP\n.B " << Escaped(shown) << "\n" << Escaped(option->get_description()) << "\n";
    }
}

}  // namespace

int main() {
    StandardOutput unused;
    // The command line is only described, not parsed, so that its options can be read from app;
    // the Run and its output are there because DescribeCommandLine needs them.
    Run run{unused};
    CLI::App app;
    DescribeCommandLine(app, run);
    // Without a filter CLI11 returns only the subcommands met in parsing, which would be none
    // here; a filter that accepts everything gives all that are defined.
    const auto commands = app.get_subcommands([](const CLI::App*) { return true; });

    std::ostream& page = std::cout;
    page << ".TH DRAVLET\\-CLI 1 \"\" \"Dravlet " DRAVLET_VERSION "\" \"User Commands\"\n"
         << ".SH NAME\ndravlet\\-cli \\- " << Escaped(app.get_description()) << "\n"
         << ".SH SYNOPSIS\n";
    for (const CLI::App* command : commands) {
        page << ".B dravlet\\-cli " << Escaped(command->get_name()) << "\n";
        // A command without anything to show gets no line, as an empty one would leave a gap in
        // the page.
        if (const std::string synopsis = Synopsis(*command); !synopsis.empty()) {
            page << Escaped(synopsis) << "\n";
        }
        page << ".br\n";
    }
    page << ".B dravlet\\-cli\n\\-\\-help | \\-\\-version\n"
         << ".SH DESCRIPTION\n"
         << ".B dravlet\\-cli\nruns the actions of\n.BR dravlet (1)\n"
            "for scripts and batch work; standard output is the window program's to the byte. "
            "Each command's help (dravlet\\-cli COMMAND \\-\\-help) lists its options, two "
            "examples and its exit statuses; this page says the rest.\n";
    for (const CLI::App* command : commands) {
        // The details and statuses are not in the CLI11 description, so they are looked up by
        // name; each subcommand of app needs an entry there, as the result is dereferenced at
        // once.
        const Subcommand& described = *FindSubcommand(command->get_name().c_str());
        page << ".SS " << Escaped(command->get_name()) << "\n";
        Paragraphs(page, command->get_description());
        Options(page, *command);
        Paragraphs(page, described.details);
        if (!described.statuses.empty()) {
            Paragraphs(page, ExitStatusText(described.statuses));
        }
    }
    page << ".SH ENVIRONMENT\n.TP\n.B DRAVLET_PORT\n" << Escaped(PortChoiceText()) << "\n";
    for (const portdriver::PortForm& form : portdriver::kPortForms) {
        page << ".TP\n.B " << Escaped(form.form) << "\n" << Escaped(form.meaning) << "\n";
    }
    page << ".TP\n.B XDG_CONFIG_HOME\nWhere the port setting is kept (dravlet/port), else "
            "~/.config.\n";
    page << ".SH FILES\n.TP\n.B $XDG_CONFIG_HOME/dravlet/port\n"
            "(else ~/.config/dravlet/port) The port setting, which ports \\-\\-use writes and "
            "the window program reads too.\n"
            ".TP\n.B $XDG_STATE_HOME/dravlet/console.log\n"
            "(else ~/.local/state/dravlet/console.log) The window program's console, kept when "
            "no terminal reads it; see\n.BR dravlet (1).\n";
    page << ".SH EXIT STATUS\n";
    std::size_t count = 0;
    // The call sets count, so it must come before the loop.
    const ExitStatusFact* facts = ExitStatusFacts(count);
    for (std::size_t i = 0; i < count; ++i) {
        page << ".TP\n.B " << Escaped(facts[i].shown) << "\n" << Escaped(facts[i].meaning) << "\n";
    }
    page << ".SH EXAMPLES\n";
    for (const Subcommand* command : Subcommands()) {
        for (const Example& example : command->examples) {
            page << ".TP\n.B " << Escaped(example.line) << "\n" << Escaped(example.does) << "\n";
        }
    }
    page << ".SH SEE ALSO\n.BR dravlet (1)\n";
    // Output is buffered and a failed write may show only at the flush, so the stream is tested
    // after it; the status of 1 tells the build that the page is not complete.
    page.flush();
    return page ? 0 : 1;
}
