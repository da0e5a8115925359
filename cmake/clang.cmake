# The toolchain file of the presets that build with clang (asan, fuzz): clang and clang++ of the
# release that scripts/lib/toolchain.sh names, the one place that names it (the scripts source
# that file; this reads its line).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/toolchain.sh" version_line
     REGEX "^clang_version=[0-9]+$")
if(NOT version_line)
    message(FATAL_ERROR "scripts/lib/toolchain.sh has no line clang_version=N")
endif()
string(REGEX REPLACE "^clang_version=" "" clang_version "${version_line}")
set(CMAKE_C_COMPILER clang-${clang_version})
set(CMAKE_CXX_COMPILER clang++-${clang_version})
