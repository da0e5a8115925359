# The presets of CMakePresets.json, which alone say where each build lies and how it is made, as
# the scripts use them. Each function needs $root, the project's folder.

# configure_preset PRESET: configures that configure preset's build and sets build_dir to the
# folder CMake reports for it. CMake's progress lines are kept back unless it fails; its messages
# and errors (standard error) show as they come.
configure_preset() {
    local log
    if ! log=$(cmake -S "$root" --preset "$1"); then
        printf '%s\n' "$log"
        echo "configuring the $1 preset failed" >&2
        return 1
    fi
    build_dir=$(sed -n 's/^-- Build files have been written to: //p' <<<"$log")
    if [[ -z $build_dir ]]; then
        echo "cmake --preset $1 did not say where it wrote the build" >&2
        return 1
    fi
}

# build_preset PRESET [ARGUMENT...] and test_preset PRESET [ARGUMENT...]: cmake --build and ctest
# with that build or test preset, on as many processors as there are (CMake reads the presets
# from the project's folder).
processors=$(nproc)
build_preset() {
    (cd "$root" && cmake --build --preset "$1" -j "$processors" "${@:2}")
}
test_preset() {
    (cd "$root" && ctest --preset "$1" -j "$processors" "${@:2}")
}
