# dravlet_flags_ask_for_sanitizer(RESULT FLAGS...): sets RESULT to TRUE when any of the flag
# strings (or lists) turns on a sanitizer (-fsanitize=...), and to FALSE otherwise. Options that
# only tune a sanitizer (-fno-sanitize-recover=..., -fsanitize-address-use-after-scope) turn none
# on. On its own in this file so that tests/cmake can check it in script mode.
function(dravlet_flags_ask_for_sanitizer result)
    set(found FALSE)
    foreach(flags IN LISTS ARGN)
        if(flags MATCHES "(^|[ \t])-fsanitize=")
            set(found TRUE)
        endif()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()
