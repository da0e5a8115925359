/*
 * Defines --port so that its text is completed and checked before it is set as the run's port.
 */
#include "portoption.h"

#include <CLI/CLI.hpp>

#include <portforms.h>
#include <portsetting.h>

#include <string>

CLI::Option* AddPortOption(CLI::App& command) {
    return command
        .add_option_function<std::string>(
            "--port", [](const std::string& port) { portdriver::ChoosePortForThisRun(port); },
            "use PORT for this run, over DRAVLET_PORT and the port setting")
        ->type_name("PORT")
        ->transform(CLI::Validator(
            [](std::string& port) {
                // Completed in place, so the callback gets the full name; an empty return accepts
                // it, other text is the error.
                port = portdriver::CompletePortName(port);
                std::string reason;
                return portdriver::IsPortName(port, reason) ? std::string() : reason;
            },
            ""));
}
