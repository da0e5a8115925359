# The clang release that clang-format, clang-tidy, the fuzz build and their Debian packages are
# taken from, named here only: the scripts source this file, and cmake/clang.cmake (the fuzz
# preset's toolchain file) reads the line below, which must stay of the form clang_version=N.
clang_version=14

clang_c=clang-$clang_version
clang_cxx=clang++-$clang_version
clang_format=clang-format-$clang_version
clang_tidy=clang-tidy-$clang_version
clang_packages=(clang-$clang_version libclang-rt-$clang_version-dev clang-tidy-$clang_version
    clang-format-$clang_version)
