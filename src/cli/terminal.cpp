/*
 * Tells by isatty whether standard output and standard error are terminals, and by device and
 * inode numbers whether both descriptors lead to the same one.
 */
#include "terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(int one, int other) {
    struct stat first, second;
    if (fstat(one, &first) != 0 || fstat(other, &second) != 0) {
        // A closed descriptor fails fstat and so matches nothing.
        return false;
    }
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool StdoutIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

bool StderrShowsProgress() {
    return StderrIsTerminal() && !SameFile(STDOUT_FILENO, STDERR_FILENO);
}

bool StderrSharesStdoutTerminal() {
    return StderrIsTerminal() && SameFile(STDOUT_FILENO, STDERR_FILENO);
}
