# The clang release of clang-format, clang-tidy, the AddressSanitizer and fuzz builds and their
# Debian packages, named here only: the scripts source this file, and cmake/clang.cmake (the
# toolchain file of the presets that build with clang) reads the line below, which must keep the
# form clang_version=N.
clang_version=22

clang_c=clang-$clang_version
clang_cxx=clang++-$clang_version
clang_format=clang-format-$clang_version
clang_tidy=clang-tidy-$clang_version
clang_packages=(clang-$clang_version libclang-rt-$clang_version-dev clang-tidy-$clang_version
    clang-format-$clang_version)
