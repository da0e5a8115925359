# skip_for_missing_tools PREFIX REASON: the end of a test script that lacks a tool. On a
# developer's machine the test is skipped (exit status 77, which CTest counts as skipped); under
# CI (CI=true), where scripts/setup has installed every tool, a missing one is a fault of the
# setup and fails the test.
readonly kSkipped=77
skip_for_missing_tools() {
    if [[ ${CI:-} == true ]]; then
        echo "$1: FAILED: $2 (CI=true, where every tool must be installed)" >&2
        exit 1
    fi
    echo "$1: SKIPPED: $2"
    exit $kSkipped
}
