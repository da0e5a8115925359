// Every exit status of dravlet-cli, once: its name in the code, its value, and what it tells the
// user. The enum, the help, the manual page and the README's list all come from this one table
// (a test holds the README to it).
#pragma once

#include <span>
#include <string>

// STATUS(name, value, shown, meaning): shown is how the help writes the value.
// clang-format off
#define DRAVLET_EXIT_STATUSES(STATUS)                                                              \
    STATUS(kExitDone, 0, "0",                                                                      \
           "done")                                                                                 \
    STATUS(kExitImageNotOpened, 1, "1",                                                            \
           "an image could not be opened or read")                                                 \
    STATUS(kExitUsage, 2, "2",                                                                     \
           "usage")                                                                                \
    STATUS(kExitPortNotOpened, 3, "3",                                                             \
           "the port device could not be opened")                                                  \
    STATUS(kExitCopierNotReady, 4, "4",                                                            \
           "the copier never became ready (or did not answer ports --check)")                      \
    STATUS(kExitPartFileFailed, 5, "5",                                                            \
           "an image or a part file was refused (empty, too large for a copier header, "           \
           "shorter than its copier header, counting no blocks or more than it holds, data "       \
           "that looks like no image, parts that disagree on the map, a later part of a set "      \
           "beside its first, an archive given to transfer that holds several images), "           \
           "missing or cut short while it was sent")                                               \
    STATUS(kExitBadChecksum, 6, "6",                                                               \
           "info --verify found a bad checksum (1 goes before 6, 6 before 11, 11 before 12: "      \
           "what could not be read weighs most, and a script that asks for --verify keeps its 6 "  \
           "when it adds --dat)")                                                                  \
    STATUS(kExitPortNotClosed, 7, "7",                                                             \
           "the port's close failed (the copier's record may be lost)")                            \
    STATUS(kExitWriteError, 8, "8",                                                                \
           "a write to standard output failed")                                                    \
    STATUS(kExitWrongKind, 9, "9",                                                                 \
           "the input of swc, strip or join is not of the kind the tool takes")                    \
    STATUS(kExitOutputFailed, 10, "10",                                                            \
           "the output of swc, strip or join, the port setting of ports --use, a fixdat or a "     \
           "journal of rename could not be written, or the program stopped on a failure it "       \
           "did not foresee (such as memory that ran out; standard error says which)")             \
    STATUS(kExitNotInDat, 11, "11",                                                                \
           "info --dat found an image in none of the DATs")                                        \
    STATUS(kExitNotAnImage, 12, "12",                                                              \
           "not a Super NES image: info found a file whose data shows no internal header at "      \
           "any place (1, 6, 11, 13 and 8 go before it: what --verify or --dat was asked for "  \
           "keeps its status)")                                                                          \
    STATUS(kExitPatchRefused, 13, "13",                                                            \
           "a patch does not fit or is damaged")                                                   \
    STATUS(kExitCollectionDiffers, 14, "14",                                                       \
           "the collection differs from its DAT")                                                  \
    STATUS(kExitSignalBase, 128, "128 + N",                                                        \
           "a transfer or swc, strip or join was interrupted by signal N")
// clang-format on

#define DRAVLET_EXIT_STATUS_ENUM(name, value, shown, meaning) name = (value),
// Takes the first two columns of each row and drops the texts. The enum is unscoped over int, so a
// status can be returned from a function such as ReadData or Diff without a cast. kExitDone must
// stay 0, since callers test a status with a plain if. kExitSignalBase is a base to add to: signal
// 2 gives 128 + 2 = 130. The other values stay below 128 so that they cannot be mistaken for a
// signal, and a process's status keeps only its low 8 bits. Values are explicit, so moving a row
// changes the order of the help but no number.
enum ExitStatus : int { DRAVLET_EXIT_STATUSES(DRAVLET_EXIT_STATUS_ENUM) };
#undef DRAVLET_EXIT_STATUS_ENUM

// One status as the user reads it.
struct ExitStatusFact {
    // The same number as the enumerator's, since both come from one row, and what ExitStatusText
    // compares with the statuses it is asked for. In the last row it is the base 128 alone, so
    // looking up the status of an interrupted run, such as 130, by equality finds no row.
    int value;
    // Kept apart from value because the last row reads "128 + N", which no number could be printed
    // as. In the other rows it repeats the value's digits, so a change to one needs the same
    // change to the other. It points to a string literal, which lives as long as the program and
    // is not to be freed.
    const char* shown;
    // Put after shown and a space, with "; " before the next status and one full stop after the
    // last, so it starts in lower case and has no full stop of its own. A long text is several
    // literals that the compiler joins with nothing between them, so each piece must carry its own
    // space at the break.
    const char* meaning;
};

// "Exit status: 0 done; 1 an image ...; 128 + N ...": the given statuses, or all.
std::string ExitStatusText(std::span<const ExitStatus> statuses = {});
// Each status, in order.
const ExitStatusFact* ExitStatusFacts(std::size_t& count);
