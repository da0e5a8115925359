# How dravlet-cli is linked: DRAVLET_CLI_LINK_OPTIONS, which src/cli gives it.
#
# One static program, still loaded at a random address (-static-pie): a batch of identifications
# is mostly process starts, and the dynamic loader's work on libc and libstdc++ cost as much as
# identifying dozens of files. The relocations are packed, for a shorter start still, where the
# linker can pack them.
#
# A sanitizer's run time cannot be linked into a static program (such a dravlet-cli crashes as it
# starts), so whenever the build's flags ask for a sanitizer, dravlet-cli is linked dynamically and
# the configure says so.
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/SanitizerFlags.cmake)

set(DRAVLET_CLI_LINK_OPTIONS)
if(DRAVLET_STATIC_CLI)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
    get_directory_property(directory_link_options LINK_OPTIONS)
    dravlet_flags_ask_for_sanitizer(sanitized
        "${CMAKE_CXX_FLAGS}" "${CMAKE_CXX_FLAGS_${build_type}}"
        "${CMAKE_EXE_LINKER_FLAGS}" "${CMAKE_EXE_LINKER_FLAGS_${build_type}}"
        "${directory_link_options}")
    if(sanitized)
        message(NOTICE "dravlet-cli is linked dynamically: the build's flags ask for a sanitizer, "
                       "whose run time a static program cannot hold (DRAVLET_STATIC_CLI is set aside)")
    else()
        list(APPEND DRAVLET_CLI_LINK_OPTIONS -static-pie)
        # GNU ld only warns about a -z option it does not know, and links on: with
        # --fatal-warnings the check sees that warning as the failure it is.
        check_linker_flag(CXX "LINKER:--fatal-warnings,-z,pack-relative-relocs"
                          DRAVLET_LINKER_PACKS_RELOCATIONS)
        if(DRAVLET_LINKER_PACKS_RELOCATIONS)
            list(APPEND DRAVLET_CLI_LINK_OPTIONS "LINKER:-z,pack-relative-relocs")
        else()
            message(STATUS "The linker cannot pack relative relocations: dravlet-cli is linked "
                           "statically without")
        endif()
    endif()
endif()
