/*
 * Turns the status table into an array at compile time and writes the help's exit status sentence
 * from it.
 */
#include "exitstatus.h"

#include <iterator>

namespace {

#define DRAVLET_EXIT_STATUS_FACT(name, value, shown, meaning) {value, shown, meaning},
constexpr ExitStatusFact kFacts[] = {DRAVLET_EXIT_STATUSES(DRAVLET_EXIT_STATUS_FACT)};
#undef DRAVLET_EXIT_STATUS_FACT

}  // namespace

const ExitStatusFact* ExitStatusFacts(std::size_t& count) {
    count = std::size(kFacts);
    return kFacts;
}

std::string ExitStatusText(std::span<const ExitStatus> statuses) {
    std::string text = "Exit status: ";
    bool first = true;
    for (const ExitStatusFact& fact : kFacts) {
        // An empty span wants every row. The text follows the table's order, not the caller's:
        // asked for 2 and 0, it reads "Exit status: 0 done; 2 usage."
        bool wanted = statuses.empty();
        for (ExitStatus status : statuses) {
            wanted = wanted || status == fact.value;
        }
        if (!wanted) {
            continue;
        }
        text += first ? "" : "; ";
        text += std::string(fact.shown) + " " + fact.meaning;
        first = false;
    }
    return text + ".";
}
