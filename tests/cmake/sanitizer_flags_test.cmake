# Which flags ask for a sanitizer, the question that decides whether dravlet-cli may be linked
# statically (cmake/StaticCli.cmake): a static program with a sanitizer's run time crashes as it
# starts, and one linked dynamically for no reason loses its quick start.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SanitizerFlags.cmake)

# expect(WANTED FLAGS...): the answer for those flag strings must be WANTED.
function(expect wanted)
    dravlet_flags_ask_for_sanitizer(found ${ARGN})
    if(NOT found STREQUAL wanted)
        message(SEND_ERROR "flags [${ARGN}]: asks for a sanitizer is ${found}, not ${wanted}")
    endif()
endfunction()

expect(FALSE "")
expect(FALSE "-O2 -g -DNDEBUG" "-O2 -g -DNDEBUG" "-Wl,-z,now")
# Tuning a sanitizer turns none on.
expect(FALSE "-fno-sanitize-recover=all -fsanitize-address-use-after-scope -fno-omit-frame-pointer")
# In the compile flags, at the start or after others.
expect(TRUE "-fsanitize=address,undefined -fno-omit-frame-pointer")
expect(TRUE "-O1 -fsanitize=thread")
# Only in the linker flags (as LDFLAGS give them), the compile flags plain.
expect(TRUE "-O2" "" "-fsanitize=address")
# A list of options, as add_link_options holds them (the fuzz build's).
expect(TRUE "-fsanitize=address,undefined;-fno-sanitize-recover=all")
