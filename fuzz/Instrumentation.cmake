# The fuzz build: included before any target, so that every library the fuzz targets reach is
# built for them, with libFuzzer's coverage and the sanitizers that turn a fault into a report.
# The fuzz targets themselves add libFuzzer's driver (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DRAVLET_FUZZ builds with clang and libFuzzer: configure it with the "
                        "fuzz preset (cmake --preset fuzz, as scripts/fuzz does), which names clang")
endif()
set(DRAVLET_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
add_compile_options(-fsanitize=fuzzer-no-link ${DRAVLET_SANITIZERS} -fno-omit-frame-pointer)
add_link_options(${DRAVLET_SANITIZERS})
