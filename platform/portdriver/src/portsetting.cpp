/*
 * Decides which port name applies and keeps the one the user has stored in a file.
 * ChoosePortParameter asks the sources in turn: the name given for this run, DRAVLET_PORT, the
 * setting file, the default. The first source that holds something decides, and a bad name there
 * is an error, not a reason to try the next. The name for this run lives in one static string, so
 * ChoosePortForThisRun has to be called before the choice that should see it. WritePortSetting
 * checks a name with the same parser that later reads it back.
 */
#include "portsetting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "filedescriptor.h"
#include "portforms.h"
#include "portparameter.h"
#include "settingfile.h"

namespace portdriver {
namespace {

constexpr const char* kSettingName = "dravlet/port";
// Longer than any port's name a user would write; a larger file is not a setting of ours.
constexpr size_t kLongestSetting = 4096;

// What --port named for this run; empty: nothing.
std::string& PortForThisRun() {
    static std::string port;
    return port;
}

std::string SettingLine(const std::string& path, size_t line) {
    return "the port setting " + path + ", line " + std::to_string(line);
}

bool Fail(Failure& failure, int error, std::string message) {
    failure.error = error;
    failure.message = std::move(message);
    return false;
}

// Reads the whole setting; absent when there is none. A FIFO planted under its name is not waited
// on: it is opened without blocking and then refused for not being a regular file.
bool ReadSetting(const std::string& path, std::string& text, bool& absent, Failure& failure) {
    absent = false;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        // ENOENT covers a missing folder as well as a missing file; both mean that nothing was
        // set. Other errors are reported, so that an unreadable setting is not mistaken for none.
        if (errno == ENOENT) {
            absent = true;
            return true;
        }
        return Fail(failure, errno,
                    "cannot read the port setting " + path + ": " + std::strerror(errno));
    }
    struct stat status;
    // fstat asks about the descriptor that is read below, so the file checked is the file used
    // even if the path is replaced meanwhile.
    if (::fstat(file.Get(), &status) < 0 || !S_ISREG(status.st_mode)) {
        return Fail(failure, EINVAL, "the port setting " + path + " is not a regular file");
    }
    // The one spare byte tells a file that is too long from one that just fits: 4096 bytes pass,
    // while a 4097th ends the loop with got above the limit.
    char buffer[kLongestSetting + 1];
    size_t got = 0;
    while (got < sizeof buffer) {
        const ssize_t read = ::read(file.Get(), buffer + got, sizeof buffer - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return Fail(failure, errno,
                        "cannot read the port setting " + path + ": " + std::strerror(errno));
        }
        if (read == 0) {
            break;
        }
        got += static_cast<size_t>(read);
    }
    if (got > kLongestSetting) {
        return Fail(failure, EINVAL,
                    "the port setting " + path + " is longer than the one line of a port's name");
    }
    text.assign(buffer, got);
    return true;
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The setting holds one line, the port's name; blank lines after it are let be.
bool ParseSetting(const std::string& path, std::string_view text, PortChoice& choice,
                  PortParameter& parameter, Failure& failure) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        // A last line without a line break ends at the text's size, as min replaces npos. For
        // "io:0x378\n" the break is at 8 and start becomes 9, the size, so the final break adds no
        // empty line.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(WithoutTrailingBlanks(text.substr(start, end - start)));
        start = end + 1;
    }
    const std::string_view name = lines.empty() ? std::string_view() : lines.front();
    if (name.empty()) {
        return Fail(failure, EINVAL,
                    SettingLine(path, 1) + ": empty; the setting holds a port's name such as " +
                        kDefaultPort + " (dravlet-cli ports --use PORT writes it)");
    }
    for (size_t line = 1; line < lines.size(); ++line) {
        if (!lines[line].empty()) {
            return Fail(failure, EINVAL,
                        SettingLine(path, line + 1) +
                            ": the setting holds one line, the port's name, and nothing after it");
        }
    }
    // A NUL would cut a path short where it is handed to a system call as a C string.
    if (name.find('\0') != std::string_view::npos) {
        return Fail(failure, EINVAL, SettingLine(path, 1) + ": holds a NUL byte");
    }
    // Filled in before the parse, so that a refused name is still reported with its source.
    choice.port = std::string(name);
    choice.source = PortSource::kSetting;
    return ParsePortName(name, SettingLine(path, 1) + " (" + NameOrigin(name) + ")", parameter,
                         failure);
}

// The path a port's name leads to, where it has one: the ppdev device or the simulated copier's
// folder.
const std::string* PathOf(const PortParameter& parameter) {
    if (const auto* ppdev = std::get_if<PpdevParameter>(&parameter)) {
        return &ppdev->path;
    }
    if (const auto* sim = std::get_if<SimParameter>(&parameter)) {
        return &sim->directory;
    }
    return nullptr;
}

}  // namespace

std::string PortSettingPath() {
    return settings::PathOf(kSettingName);
}

bool ChoosePortParameter(PortChoice& choice, PortParameter& parameter, Failure& failure) {
    choice = PortChoice{};
    choice.settingPath = PortSettingPath();
    if (const std::string& named = PortForThisRun(); !named.empty()) {
        choice.port = named;
        choice.source = PortSource::kOption;
        return ParsePortName(named, OptionOrigin(named), parameter, failure);
    }
    const char* variable = std::getenv(kPortVariable);
    // An empty variable counts as unset. The test is needed although ParsePortParameter takes
    // empty text too, since there it means the default, and the setting file would be skipped.
    if (variable != nullptr && variable[0] != '\0') {
        choice.port = variable;
        choice.source = PortSource::kVariable;
        return ParsePortParameter(variable, parameter, failure);
    }
    if (!choice.settingPath.empty()) {
        std::string text;
        bool absent = false;
        // An unreadable setting ends the choice here; falling back to the default could drive a
        // port the user did not pick.
        if (!ReadSetting(choice.settingPath, text, absent, failure)) {
            choice.source = PortSource::kSetting;
            return false;
        }
        if (!absent) {
            return ParseSetting(choice.settingPath, text, choice, parameter, failure);
        }
    }
    choice.port = kDefaultPort;
    return ParsePortParameter(nullptr, parameter, failure);
}

// Stores the name unchecked; a bad one is refused by the next ChoosePortParameter. An empty name
// withdraws the option, and the choice goes on to DRAVLET_PORT.
void ChoosePortForThisRun(const std::string& port) {
    PortForThisRun() = port;
}

bool ChoosePort(PortChoice& choice, std::string& error) {
    PortParameter parameter;
    Failure failure;
    if (!ChoosePortParameter(choice, parameter, failure)) {
        error = failure.message;
        return false;
    }
    return true;
}

bool IsSettablePort(const std::string& port, std::string& reason) {
    // The explicit length 3 keeps the NUL in the set, where a plain literal would end at it. A
    // line break would make ParseSetting see a second line, and a carriage return at the end would
    // be trimmed off when read.
    if (port.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) {
        reason = "a port's name is one line, without line breaks or NUL bytes";
        return false;
    }
    PortParameter parameter;
    Failure failure;
    if (!ParsePortName(port, NameOrigin(port), parameter, failure)) {
        reason = failure.message;
        return false;
    }
    // Reading the first character needs a path that is not empty, which ParsePortName has ensured.
    // So sim:out passes as DRAVLET_PORT but not as the setting, while sim:/tmp/out passes as both.
    if (const std::string* path = PathOf(parameter); path != nullptr && (*path)[0] != '/') {
        reason = NameOrigin(port) +
                 ": the setting is read in whatever folder Dravlet starts in, so " + *path +
                 " must be given as an absolute path (starting with /)";
        return false;
    }
    return true;
}

bool WritePortSetting(const std::string& port, std::string& error) {
    if (!IsSettablePort(port, error)) {
        return false;
    }
    const std::string setting = PortSettingPath();
    if (setting.empty()) {
        error = "there is no folder for the port setting: neither HOME nor XDG_CONFIG_HOME is set";
        return false;
    }
    settings::Failure failure;
    if (settings::Replace(setting, port + "\n", failure)) {
        return true;
    }
    const std::string reason = std::strerror(failure.error);
    switch (failure.step) {
        case settings::Failure::Step::kFolder:
            error = "cannot make the folder " + failure.path + " for the port setting: " + reason;
            break;
        case settings::Failure::Step::kTemporary:
            error = "cannot write the port setting into " + failure.path + ": " + reason;
            break;
        case settings::Failure::Step::kWrite:
            error = "cannot write the port setting " + failure.path + ": " + reason;
            break;
    }
    return false;
}

bool RemovePortSetting(bool& removed, std::string& error) {
    removed = false;
    const std::string setting = PortSettingPath();
    // Having nothing to remove is a success: with no settings folder, or no file, the result is
    // true and removed stays false, so a caller can tell the cases apart.
    if (setting.empty()) {
        return true;
    }
    if (::unlink(setting.c_str()) < 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = "cannot remove the port setting " + setting + ": " + std::strerror(errno);
        return false;
    }
    removed = true;
    return true;
}

std::string DescribeChoice(const PortChoice& choice) {
    switch (choice.source) {
        case PortSource::kOption:
            return choice.port + ", from " + kPortOption;
        case PortSource::kVariable:
            return choice.port + ", from " + kPortVariable;
        case PortSource::kSetting:
            return choice.port + ", the setting in " + choice.settingPath;
        case PortSource::kDefault:
            return choice.port + ", the default";
    }
    return choice.port;
}

// Makes the choice afresh, reading the setting again where it comes to that, and drops the error
// text: the result says only what to do next. A failed choice gets advice on the source it failed
// at, so DRAVLET_PORT=foo without --port is answered with setting the variable to a port's name or
// unsetting it.
std::string PortChoiceAdvice() {
    constexpr const char* kList =
        "\"dravlet-cli ports\" lists the system's ports and what each needs";
    PortChoice choice;
    std::string error;
    const bool chosen = ChoosePort(choice, error);
    if (!chosen && choice.source == PortSource::kOption) {
        return std::string("Give ") + kPortOption + " a port's name. " + kList + ".";
    }
    if (!chosen && choice.source == PortSource::kVariable) {
        return std::string("Set ") + kPortVariable + " to a port's name, or unset it. " + kList +
               ".";
    }
    if (!chosen) {
        return std::string("\"dravlet-cli ports --use PORT\" writes the port setting anew; ") +
               kList + ".";
    }
    std::string advice = "Dravlet uses the port " + DescribeChoice(choice) + ". " + kList;
    // The endings name what comes next in the order of ChoosePortParameter, should the user drop
    // the present source; the setting and the default share the last one.
    if (choice.source == PortSource::kOption) {
        return advice + "; without " + kPortOption + ", Dravlet uses " + kPortVariable +
               " or the port chosen with \"dravlet-cli ports --use PORT\".";
    }
    if (choice.source == PortSource::kVariable) {
        return advice + "; without " + kPortVariable +
               ", Dravlet uses the port chosen with \"dravlet-cli ports --use PORT\".";
    }
    return advice + "; \"dravlet-cli ports --use PORT\" chooses one for Dravlet.";
}

}  // namespace portdriver
