// File-system constants.
#pragma once

#include <climits>

// Gives length limits for names and paths, the latter the system's PATH_MAX.
enum {
    B_FILE_NAME_LENGTH = 256,
    B_PATH_NAME_LENGTH = PATH_MAX,
};
