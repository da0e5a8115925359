// Writes dravlet-cli's completions for bash, zsh or fish (the one named as the argument) to
// standard output, from the command line the program parses, as the manual page is made: the
// subcommands, their options, the fixed values of an option ("{lorom,hirom}"), files where a
// file is taken, and for PORT the forms of a port's name and the system's ppdev devices. The
// build makes the installed scripts with it.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "dravletcli.h"
#include "standardoutput.h"

namespace {

enum class Value { kNone, kChoice, kPort, kFile, kOther };

struct OptionModel {
    std::vector<std::string> names;  // "--json", "-o"
    Value value = Value::kNone;
    std::vector<std::string> choices;
    std::string description;
};

struct CommandModel {
    std::string name;
    std::string description;
    std::vector<OptionModel> options;
    bool takesFiles = false;
};

// The values a type name such as "{lorom,hirom}" lists.
std::vector<std::string> Choices(const std::string& type) {
    std::vector<std::string> choices;
    std::string word;
    for (char c : type.substr(1, type.size() - 2)) {
        if (c == ',') {
            choices.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    choices.push_back(word);
    return choices;
}

Value ValueOf(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    if (option.get_expected_max() == 0) {
        return Value::kNone;
    }
    if (type.starts_with('{') && type.ends_with('}')) {
        return Value::kChoice;
    }
    if (type == "PORT") {
        return Value::kPort;
    }
    return type == "MBIT" ? Value::kOther : Value::kFile;
}

// Its first sentence, without what the shells' quoting would take apart.
std::string Short(const std::string& description) {
    std::string text = description.substr(0, description.find(". "));
    const std::size_t stop = text.find_first_of(":;(");
    text = text.substr(0, stop);
    std::string out;
    for (char c : text) {
        out += c == '\'' || c == '[' || c == ']' || c == '"' || c == '\\' || c == '`' || c == '$'
                   ? ' '
                   : c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.' || out.back() == ',')) {
        out.pop_back();
    }
    return out;
}

std::vector<CommandModel> Model(const CLI::App& app) {
    std::vector<CommandModel> commands;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        CommandModel model{command->get_name(), Short(command->get_description()), {}, false};
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_positional()) {
                model.takesFiles = true;
                continue;
            }
            OptionModel described;
            for (const std::string& name : option->get_lnames()) {
                described.names.push_back("--" + name);
            }
            for (const std::string& name : option->get_snames()) {
                described.names.push_back("-" + name);
            }
            described.value = ValueOf(*option);
            if (described.value == Value::kChoice) {
                described.choices = Choices(option->get_type_name());
            }
            described.description = Short(option->get_description());
            model.options.push_back(described);
        }
        commands.push_back(model);
    }
    return commands;
}

std::string Joined(const std::vector<std::string>& words, const char* between = " ") {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : between) + word;
    }
    return text;
}

std::vector<std::string> Names(const std::vector<CommandModel>& commands) {
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const CommandModel& command : commands) {
        names.push_back(command.name);
    }
    return names;
}

void Bash(std::ostream& out, const std::vector<CommandModel>& commands) {
    const std::vector<std::string> names = Names(commands);
    out << "# bash completion for dravlet-cli, made from its command line.\n"
           "_dravlet_cli_ports() {\n"
           "    local devices=(/dev/parport*)\n"
           "    [[ -e ${devices[0]} ]] || devices=()\n"
           "    COMPREPLY=($(compgen -W \"sim: ppdev: io: ${devices[*]/#/ppdev:}\" -- \"$1\"))\n"
           "    compopt -o nospace 2>/dev/null\n"
           "}\n"
           "_dravlet_cli() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local command=\"\" i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        [[ ${COMP_WORDS[i]} == -* ]] || { command=${COMP_WORDS[i]}; break; }\n"
           "    done\n"
           "    if [[ -z $command ]]; then\n"
           "        COMPREPLY=($(compgen -W \""
        << Joined(names)
        << " --help --version\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    local options=\"\" files=\"\"\n"
           "    case \"$command $prev\" in\n";
    for (const CommandModel& command : commands) {
        for (const OptionModel& option : command.options) {
            if (option.value == Value::kNone) {
                continue;
            }
            for (const std::string& name : option.names) {
                out << "    \"" << command.name << " " << name << "\")\n";
                switch (option.value) {
                    case Value::kChoice:
                        out << "        COMPREPLY=($(compgen -W \"" << Joined(option.choices)
                            << "\" -- \"$cur\")); return ;;\n";
                        break;
                    case Value::kPort:
                        out << "        _dravlet_cli_ports \"$cur\"; return ;;\n";
                        break;
                    case Value::kFile:
                        out << "        COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
                        break;
                    default:
                        out << "        return ;;\n";
                }
            }
        }
    }
    out << "    esac\n    case $command in\n";
    for (const CommandModel& command : commands) {
        std::vector<std::string> options;
        for (const OptionModel& option : command.options) {
            options.insert(options.end(), option.names.begin(), option.names.end());
        }
        out << "    " << command.name << ") options=\"" << Joined(options)
            << "\" files=" << (command.takesFiles ? "yes" : "") << " ;;\n";
    }
    out << "    esac\n"
           "    if [[ $cur == -* || -z $files ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _dravlet_cli dravlet-cli\n";
}

// What zsh's _arguments takes after an option's name and description.
std::string ZshValue(const OptionModel& option) {
    switch (option.value) {
        case Value::kChoice:
            return ":value:(" + Joined(option.choices) + ")";
        case Value::kPort:
            return ":port:_dravlet_cli_ports";
        case Value::kFile:
            return ":file:_files";
        case Value::kOther:
            return ":value: ";
        case Value::kNone:
            break;
    }
    return "";
}

void Zsh(std::ostream& out, const std::vector<CommandModel>& commands) {
    out << "#compdef dravlet-cli\n"
           "# zsh completion for dravlet-cli, made from its command line.\n"
           "_dravlet_cli_ports() {\n"
           "    local -a ports\n"
           "    ports=(sim: ppdev: io: /dev/parport*(N:s/#/ppdev:/))\n"
           "    compadd -S '' -a ports\n"
           "}\n"
           "_dravlet_cli() {\n"
           "    local -a commands\n"
           "    commands=(\n";
    for (const CommandModel& command : commands) {
        out << "        '" << command.name << ":" << command.description << "'\n";
    }
    out << "    )\n"
           "    if (( CURRENT == 2 )); then\n"
           "        _describe -t commands command commands\n"
           "        return\n"
           "    fi\n"
           "    case ${words[2]} in\n";
    for (const CommandModel& command : commands) {
        out << "    " << command.name << ")\n        _arguments -s";
        for (const OptionModel& option : command.options) {
            for (const std::string& name : option.names) {
                out << " \\\n            '" << name << "[" << option.description << "]"
                    << ZshValue(option) << "'";
            }
        }
        if (command.takesFiles) {
            out << " \\\n            '*:file:_files'";
        }
        out << " ;;\n";
    }
    out << "    esac\n}\n_dravlet_cli \"$@\"\n";
}

void Fish(std::ostream& out, const std::vector<CommandModel>& commands) {
    const std::vector<std::string> names = Names(commands);
    out << "# fish completion for dravlet-cli, made from its command line.\n"
           "function __dravlet_cli_ports\n"
           "    printf '%s\\n' sim: ppdev: io:\n"
           "    for device in /dev/parport*\n"
           "        test -e $device; and echo ppdev:$device\n"
           "    end\n"
           "end\n"
           "complete -c dravlet-cli -f\n"
           "complete -c dravlet-cli -n 'not __fish_seen_subcommand_from "
        << Joined(names) << "' -l help -l version\n";
    for (const CommandModel& command : commands) {
        out << "complete -c dravlet-cli -n 'not __fish_seen_subcommand_from " << Joined(names)
            << "' -a " << command.name << " -d '" << command.description << "'\n";
        const std::string when = "-n '__fish_seen_subcommand_from " + command.name + "'";
        if (command.takesFiles) {
            out << "complete -c dravlet-cli " << when << " -F\n";
        }
        for (const OptionModel& option : command.options) {
            out << "complete -c dravlet-cli " << when;
            for (const std::string& name : option.names) {
                out << (name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1));
            }
            switch (option.value) {
                case Value::kChoice:
                    out << " -x -a '" << Joined(option.choices) << "'";
                    break;
                case Value::kPort:
                    out << " -x -a '(__dravlet_cli_ports)'";
                    break;
                case Value::kFile:
                    out << " -r -F";
                    break;
                case Value::kOther:
                    out << " -x";
                    break;
                case Value::kNone:
                    break;
            }
            out << " -d '" << option.description << "'\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string shell = argc == 2 ? argv[1] : "";
    if (shell != "bash" && shell != "zsh" && shell != "fish") {
        std::cerr << "usage: dravlet-cli-completions bash|zsh|fish\n";
        return 2;
    }
    StandardOutput unused;
    Run run{unused};
    CLI::App app;
    DescribeCommandLine(app, run);
    const std::vector<CommandModel> commands = Model(app);
    if (shell == "bash") {
        Bash(std::cout, commands);
    } else if (shell == "zsh") {
        Zsh(std::cout, commands);
    } else {
        Fish(std::cout, commands);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
