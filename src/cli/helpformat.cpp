#include "helpformat.h"

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_positional()) {
        return option->get_expected_max() > 1 ? "..." : "";
    }
    if (option->get_type_size() == 0 || option->get_expected_max() == 0) {
        return "";
    }
    const std::string type = option->get_type_name();
    return option->get_expected_min() == 0 ? " [" + type + "]" : " " + type;
}
