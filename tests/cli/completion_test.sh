#!/usr/bin/env bash
# dravlet-cli's completion script for one shell, as that shell loads it: it loads without an
# error and, asked for the word after dravlet-cli, offers every subcommand; in bash also the
# fixed values of --map and the forms of a port's name after --port.
#
# Usage: completion_test.sh SHELL SCRIPT DRAVLET_CLI
# Exit status: 0 passed, 1 failed, 77 skipped where the shell is not installed (under CI, where
# scripts/setup --test installs it, a missing shell fails).
set -euo pipefail

source "$(dirname "$0")/../support/skip.sh"

shell=$1 script=$2 cli=$3
command -v "$shell" >/dev/null ||
    skip_for_missing_tools "$shell completion" "$shell is not installed (./scripts/setup --test installs it)"
fail() {
    echo "$shell completion: FAILED: $*" >&2
    exit 1
}

# The subcommands, as the program's own help lists them.
mapfile -t commands < <("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk '/^  [a-z][-a-z]* / { print $1 }')
((${#commands[@]} > 0)) || fail "dravlet-cli --help lists no subcommand"

case $shell in
bash)
    offered=$(bash -c '
        source "$1"
        complete -p dravlet-cli
        COMP_WORDS=(dravlet-cli ""); COMP_CWORD=1; _dravlet_cli; echo "words: ${COMPREPLY[*]}"
        COMP_WORDS=(dravlet-cli swc --map ""); COMP_CWORD=3; _dravlet_cli; echo "map: ${COMPREPLY[*]}"
        COMP_WORDS=(dravlet-cli transfer --port s); COMP_CWORD=3; _dravlet_cli; echo "port: ${COMPREPLY[*]}"
        COMP_WORDS=(dravlet-cli ports --c); COMP_CWORD=2; _dravlet_cli; echo "option: ${COMPREPLY[*]}"
    ' bash "$script") || fail "the script does not load: $offered"
    grep -q -- '-F _dravlet_cli dravlet-cli$' <<<"$offered" || fail "complete -p names no function: $offered"
    grep -qx 'map: lorom hirom' <<<"$offered" || fail "--map offers no lorom, hirom: $offered"
    grep -qx 'port: sim:' <<<"$offered" || fail "--port s offers no sim: $offered"
    grep -qx 'option: --check' <<<"$offered" || fail "ports --c offers no --check: $offered"
    words=$(grep '^words: ' <<<"$offered")
    ;;
zsh)
    # The completion system's own functions stand in for the ones that draw the menu: each says
    # what it was given.
    words=$(zsh -f -c '
        _describe() { print -r -- "words: ${(j: :)${(@)${(P)4}%%:*}}"; }
        _arguments() { :; }
        compadd() { :; }
        words=(dravlet-cli ""); CURRENT=2
        source "$1"
    ' zsh "$script") || fail "the script does not load: $words"
    ;;
fish)
    words="words: $(fish --no-config -c "source '$script'; complete -C 'dravlet-cli '" | cut -f1 | tr '\n' ' ')" ||
        fail "the script does not load: $words"
    ;;
*) fail "no such shell here" ;;
esac
for command in "${commands[@]}"; do
    grep -qw -- "$command" <<<"$words" || fail "the word after dravlet-cli does not offer $command: $words"
done
echo "$shell completion: offers ${commands[*]}"
