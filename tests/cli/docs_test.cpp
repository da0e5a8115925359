// What the user reads about dravlet-cli outside the program says what the program says: the
// README's exit statuses and port forms are those of the program's one table and one list.
#include <gtest/gtest.h>

#include <portforms.h>

#include <sstream>
#include <string>

#include "exitstatus.h"
#include "file_bytes.h"

namespace {

// Lines joined into one, as the prose is wrapped where it happens to be.
std::string Joined(const std::string& text) {
    std::istringstream words(text);
    std::string joined;
    for (std::string word; words >> word;) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// The paragraph of text that starts with start, up to its blank line; empty when there is none.
std::string Paragraph(const std::string& text, const std::string& start) {
    const auto at = text.find(start);
    if (at == std::string::npos) {
        return {};
    }
    return text.substr(at, text.find("\n\n", at) - at);
}

TEST(Readme, ListsTheExitStatusesOfTheProgramsTable) {
    const std::string readme = testsupport::ReadText(DRAVLET_README);
    ASSERT_FALSE(readme.empty()) << DRAVLET_README;
    EXPECT_EQ(Joined(Paragraph(readme, "Exit status: ")), ExitStatusText());
}

TEST(Readme, ShowsEachFormOfAPortsName) {
    const std::string readme = testsupport::ReadText(DRAVLET_README);
    for (const portdriver::PortForm& form : portdriver::kPortForms) {
        EXPECT_NE(readme.find("| `" + std::string(form.form) + "` |"), std::string::npos)
            << form.form;
    }
}

}  // namespace
