#!/usr/bin/env bash
# The installed window program as a new user meets it, on a virtual X display (Xvfb) with a
# window manager (openbox) and xdotool for the mouse and the keyboard:
#   1. cmake --install of the build into a fresh prefix: bin/dravlet, bin/dravlet-cli, the desktop
#      entry and the icon;
#   2. bin/dravlet comes up as one window titled "Dravlet", 310 by 303 pixels, that the window
#      manager may not resize (equal minimum and maximum size hints) and offers neither to
#      maximise nor to resize (its allowed actions);
#   3. a click on Information opens the file dialog titled "Information: choose an image"; the
#      image's path typed there and Return fill the labels (seen on a screenshot of the window)
#      without opening the copier's port;
#   4. Transfer opens it titled "Transfer: choose an image", and the same path uploads the image to
#      a simulated copier, slow enough for the title to count down "Sending: n", then to say "Sent
#      N blocks"; the copier's record holds the header, the blocks and the closing commands;
#   5. Unlock and Run Cart send their frames;
#   6. closing the window, as a window manager's close box asks it to, ends the program with
#      exit status 0, and its standard output holds the report and the countdown, as does the
#      console log (standard output is no terminal);
#   7. bin/dravlet IMAGE, as a file manager's "Open with" runs it through the desktop entry
#      (Exec=dravlet %f), comes up with the image's labels filled and its report printed, without
#      opening the copier's port.
#   8. SIGTERM, SIGINT (Ctrl-C in the terminal it was started from) and SIGHUP (that terminal
#      closed), each during a Transfer, end it after the frame on the wire: no closing commands
#      start half an image, the port is closed (the copier's record is written), the console says
#      after how many blocks, the alert that says so does not wait for a click, and the program
#      ends with exit status 0.
#
# Usage: run_window.sh [--build DIR] [--close-tool PATH] [--screenshot FILE]
#   --build DIR        the built build directory to install (default: build/ of the project)
#   --close-tool PATH  the close_window helper (default: DIR/tests/xvfb/close_window)
#   --screenshot FILE  also write the screenshot of the filled window to FILE (docs/screenshot.png)
#
# Exit status: 0 passed, 1 failed (with the reason on standard error), 2 usage, 77 skipped
# because Xvfb, openbox or the X tools are not installed (the install checks have run by then); under CI
# (CI=true) a missing tool fails instead.
set -euo pipefail
# Under pipefail a grep -q that stops at its first match can fail the pipe: the writer, still
# writing, dies of SIGPIPE. Pipes into grep here read the writer to its end (grep ... >/dev/null).

source "$(dirname "$0")/../support/skip.sh"
readonly kPatience=20  # seconds any one step may take

usage() {
    echo "usage: $0 [--build DIR] [--close-tool PATH] [--screenshot FILE]" >&2
    exit 2
}
build="$(cd "$(dirname "$0")/../.." && pwd)/build" closer="" screenshot=""
while (($# > 0)); do
    case "$1" in
        --build) (($# > 1)) || usage; build=$2; shift 2 ;;
        --close-tool) (($# > 1)) || usage; closer=$2; shift 2 ;;
        --screenshot) (($# > 1)) || usage; screenshot=$2; shift 2 ;;
        *) usage ;;
    esac
done
closer=${closer:-$build/tests/xvfb/close_window}
[[ -d $build ]] || { echo "window test: no build directory $build: build the project first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dravlet-window.XXXXXX")
xvfb_pid="" wm_pid="" program_pid=""

say() { echo "window test: $*"; }

# Shows what the program and the X server said, then fails.
fail() {
    echo "window test: FAILED: $*" >&2
    for log in program.out program.err xvfb.log; do
        if [[ -s $work/$log ]]; then
            echo "--- $log:" >&2
            tail -n 30 "$work/$log" >&2
        fi
    done
    if [[ -n $program_pid ]] && running; then
        # A name of its own: the work folder goes at the exit, and another run may fail too.
        local kept
        import -window root "$work/failure.png" 2>/dev/null &&
            kept=$(mktemp "${TMPDIR:-/tmp}/dravlet-window-failure.XXXXXX.png") &&
            cp "$work/failure.png" "$kept" &&
            echo "window test: the screen at the failure: $kept" >&2
    fi
    exit 1
}

# Ends what this script started (the shell's own notices of the killed jobs are not shown).
cleanup() {
    {
        if [[ -n $program_pid ]]; then
            kill -KILL "$program_pid" || true
            wait "$program_pid" || true
        fi
        if [[ -n $wm_pid ]]; then
            kill "$wm_pid" || true
            wait "$wm_pid" || true
        fi
        if [[ -n $xvfb_pid ]]; then
            kill "$xvfb_pid" || true
            wait "$xvfb_pid" || true
        fi
    } 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# wait_until DESCRIPTION COMMAND...: runs COMMAND every tenth of a second until it succeeds;
# fails after kPatience seconds.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + kPatience))
    until "$@"; do
        ((SECONDS < deadline)) || fail "$what (waited ${kPatience} s)"
        sleep 0.1
    done
}

# --- 1. The install tree.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install $build failed: $(tail -n 5 "$work/install.log")"
for file in bin/dravlet bin/dravlet-cli; do
    [[ -x $prefix/$file ]] || fail "the install has no executable $file"
done
desktop=$prefix/share/applications/dravlet.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/dravlet.svg
[[ -f $desktop ]] || fail "the install has no desktop entry share/applications/dravlet.desktop"
[[ -s $icon ]] || fail "the install has no icon share/icons/hicolor/scalable/apps/dravlet.svg"
for line in 'Type=Application' 'Name=Dravlet' 'Exec=dravlet %f' 'Icon=dravlet' \
    'MimeType=application/vnd.nintendo.snes.rom;'; do
    grep -qx "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
grep -q '^Categories=..*;$' "$desktop" || fail "the desktop entry names no categories"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
elif [[ ${CI:-} == true ]]; then
    fail "desktop-file-validate is not installed (Debian package desktop-file-utils; CI=true)"
else
    say "desktop-file-validate not installed (Debian package desktop-file-utils): entry not validated"
fi
say "install tree complete under a fresh prefix"

# A headered LoROM image of 8 Mbit: title "XVFB TEST", 8 Mbit, U.S.A., Nintendo; its copier
# header asks for the first 12 blocks (bytes 0 and 1), each marked with its number.
readonly kBlocks=12
image=$work/images/game.smc
mkdir -p "$work/images"
truncate -s $((8 * 131072 + 512)) "$image"
put() { printf "$2" | dd of="$image" bs=1 seek=$(($1)) conv=notrunc status=none; }
put 0 '\x0c\x00'
for ((block = 0; block < kBlocks; block++)); do
    put $((512 + block * 8192 + 16)) "BLOCK $block"
done
header=33216
put $header 'XVFB TEST'
put $((header + 0x17)) '\x0a'      # ROM size exponent: 8 Mbit
put $((header + 0x19)) '\x01\x01'  # country U.S.A., maker Nintendo
put $((header + 0x15)) '\x20'      # a LoROM map byte and a reset vector at 0x8000: a real layout
put $((header + 0x3C)) '\x00\x80'
"$prefix/bin/dravlet-cli" info "$image" | grep -x 'Title: XVFB TEST' >/dev/null ||
    fail "the installed dravlet-cli does not identify the test image"

# --- 2. The window.
missing=()
for tool in Xvfb openbox xdotool xprop xwininfo import; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
    skip_for_missing_tools "window test" "${missing[*]} not installed (Debian packages xvfb openbox xdotool x11-utils imagemagick; ./scripts/setup --test installs them)"
fi
if [[ ! -x $closer ]]; then
    skip_for_missing_tools "window test" "the close_window helper $closer was not built (it needs libx11-dev)"
fi

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until "Xvfb did not start" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
say "Xvfb on display $DISPLAY"
# The window manager decorates the window as a desktop's would, and says what it lets the user do
# with it; it has taken over the display once it names itself on the root window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }
wait_until "openbox did not start" wm_running

mkdir -p "$work/home" "$work/runtime" "$work/copier"
chmod 700 "$work/runtime"
# Nothing of the user's desktop: a home of its own (where the file dialog starts, and where the
# program keeps its settings: no XDG_CONFIG_HOME of the user's), the X display, and a simulated
# copier that records each session in its folder. The copier keeps its ready line low for 6000
# readings after every byte, so that an upload takes a second or more, as on a real port.
copier=$work/copier
# start_program [ARGUMENT...]: bin/dravlet in that environment, its outputs in program.out and
# program.err.
start_program() {
    env -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        DRAVLET_PORT="sim:$copier,busy=6000" "$prefix/bin/dravlet" "$@" \
        >"$work/program.out" 2>"$work/program.err" &
    program_pid=$!
}
start_program

# Whether the program still runs; an ended child stays a zombie until it is waited for.
running() {
    local state
    state=$(awk '{print $3}' "/proc/$program_pid/stat" 2>/dev/null) || return 1
    [[ $state != Z ]]
}

find_window() {
    window=$(timeout "$kPatience" xdotool search --sync --onlyvisible --name '^Dravlet$' 2>/dev/null |
        head -n 1) || true
    [[ -n $window ]]
}
find_window || fail "no window titled Dravlet came up"
running || fail "dravlet ended at once"

geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
[[ $width == 310 && $height == 303 ]] || fail "the window is ${width}x${height}, not 310x303"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 310 by 303' <<<"$hints" && grep -q 'maximum size: 310 by 303' <<<"$hints" ||
    fail "the window's size hints do not fix it at 310x303: $hints"
# openbox derives what it offers from the hints; it writes its answer once it manages the window.
allowed_actions() {
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null) && grep -q CLOSE <<<"$actions"
}
wait_until "openbox never said what the window allows" allowed_actions
grep -Eq '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$actions" &&
    fail "the window manager offers to maximise or resize the window: $actions"
xprop -id "$window" WM_PROTOCOLS | grep WM_DELETE_WINDOW >/dev/null ||
    fail "the window does not take WM_DELETE_WINDOW, so no close box could close it"
say "window $window: 310x303, size fixed, neither maximised nor resized by the window manager"

# Dark pixels in a rectangle of the window (x y width height): text drawn there.
ink() {
    import -window "$window" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 gray:- 2>/dev/null |
        od -An -v -tu1 | tr -s ' ' '\n' | awk '$1 != "" && $1 < 110 {n++} END {print n + 0}'
}
has_ink() { (($(ink "$@") > 10)); }
# Where the window shows the caption "Format:" and the value labels of Title and Intro/Trainer.
format_caption=(13 16 50 20)
title_value=(91 43 155 17)
trainer_value=(90 191 107 18)

wait_until "the window was never drawn" has_ink "${format_caption[@]}"
has_ink "${title_value[@]}" && fail "the Title label shows a text before any file was chosen"

# The program's windows on screen besides the main one, leaving out popups (override-redirect).
find_dialog() {
    dialog=""
    local candidate
    for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        if [[ $candidate != "$window" ]] &&
            xwininfo -id "$candidate" | grep 'Override Redirect State: no' >/dev/null; then
            dialog=$candidate
            return 0
        fi
    done
    return 1
}
dialog_gone() { ! xwininfo -id "$dialog" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null; }

# click BUTTON X Y: a click at the button's middle, in the window's coordinates.
click() {
    xdotool mousemove --window "$window" "$2" "$3" click 1 || fail "xdotool could not click $1"
}

# choose_after BUTTON X Y: clicks the button, then types the image's path into the file dialog
# that it opens, titled "BUTTON: choose an image" (replacing what the name box holds), and presses
# Return.
choose_after() {
    click "$@"
    wait_until "the click on $1 opened no file dialog" find_dialog
    local title
    title=$(xdotool getwindowname "$dialog")
    [[ $title == "$1: choose an image" ]] ||
        fail "the file dialog of $1 is titled \"$title\", not \"$1: choose an image\""
    timeout "$kPatience" xdotool windowfocus --sync "$dialog" ||
        fail "the file dialog did not take the keyboard focus"
    xdotool key ctrl+a
    xdotool type --delay 15 "$image"
    xdotool key Return
    wait_until "the file dialog stayed open after Return" dialog_gone
}

# The bytes of a file of the copier's record, as one hexadecimal text.
hex() { od -An -v -tx1 "$@" | tr -d ' \n'; }
# wire_is HEX: the copier's last session received exactly these bytes.
wire_is() { [[ -f $copier/wire.bin && $(hex "$copier/wire.bin") == "$1" ]]; }

# --- 3. Information, and the image typed into the file dialog.
choose_after Information 108 283
wait_until "the labels were not filled" has_ink "${trainer_value[@]}"
has_ink "${title_value[@]}" || fail "the Title label is still empty"
import -window "$window" "$work/window.png"
if [[ -n $screenshot ]]; then
    cp "$work/window.png" "$screenshot"
    say "screenshot written to $screenshot"
fi
[[ -z $(ls -A "$copier") ]] || fail "Information opened the copier's port"
say "Information and the typed path filled the labels"

# --- 4. Transfer of the same image; the title counts down while the upload runs.
choose_after Transfer 38 283
titles=()
deadline=$((SECONDS + 120))
# The copier records the session when the port is closed, at the end of the upload.
until [[ -f $copier/wire.bin ]]; do
    ((SECONDS < deadline)) || fail "the upload did not end within 120 s"
    titles+=("$(xdotool getwindowname "$window")")
    sleep 0.1
done
printf '%s\n' "${titles[@]}" | grep -E '^Sending: +[0-9]+$' >/dev/null ||
    fail "the title never showed \"Sending: n\" during the upload; it showed: $(printf '%s|' "${titles[@]}" | sort -u)"
# The title says how the upload ended once the port's close returns, which writes the rest of the
# copier's record (each file flushed to the disk) after wire.bin: on a busy disk that takes as long
# as the upload may.
until [[ $(xdotool getwindowname "$window") == "Sent $kBlocks blocks" ]]; do
    ((SECONDS < deadline)) || fail "the title did not say the whole image was sent within 120 s"
    sleep 0.1
done
# Everything of one session: the header, the blocks into their banks, then the closing commands:
# sub-command 5 with the number of blocks, sub-command 1 with the mode byte, the strobe toggle.
closing=d5aa960605$(printf '%02x' $kBlocks)0000$(printf '%02x' $((0x82 ^ kBlocks)))
closing+=d5aa9606010000008686
wire_length=$((570 + 8222 * kBlocks))
upload_recorded() {
    [[ -f $copier/wire.bin ]] &&
        [[ $(stat -c %s "$copier/wire.bin") == "$wire_length" ]] &&
        [[ $(tail -c 19 "$copier/wire.bin" | hex) == "$closing" ]]
}
wait_until "the copier did not receive the upload and its closing commands" upload_recorded
cmp -s <(head -c 512 "$image") "$copier/header.bin" || fail "the copier holds another header"
cmp -s <(tail -c +513 "$image" | head -c $((kBlocks * 8192))) "$copier/memory.bin" ||
    fail "the copier's memory does not hold the image's $kBlocks blocks"
say "Transfer uploaded $kBlocks blocks; the title counted down (${#titles[@]} looks)"

# --- 5. Unlock and Run Cart.
click Unlock 184 283
wait_until "Unlock did not send its frame" wire_is d5aa96060000000087
click "Run Cart" 262 282
wait_until "Run Cart did not send its frames" wire_is d5aa96050200000086d5aa9606020000008585
say "Unlock and Run Cart sent their frames"

# --- 6. Closing the window ends the program with status 0.
# close_program: asks the window to close and waits until the program has ended with status 0.
close_program() {
    "$closer" "$window" || fail "could not ask the window to close"
    ended() { ! running; }
    wait_until "dravlet did not end after its window was closed" ended
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    ((status == 0)) || fail "dravlet ended with exit status $status after its window was closed"
}
close_program
report=$(cat "$work/program.out")
[[ $report == "Velk "* ]] || fail "the report on standard output does not begin with the banner \"Velk \""
grep -qx ' (NTSC)' <<<"$report" || fail "the report on standard output has no region line \" (NTSC)\""
grep -qx '  0' <<<"$report" || fail "the upload's countdown on standard output did not reach 0"
say "closing the window ended dravlet with status 0; the report reached standard output"
# Its standard output is no terminal, as when the desktop menu starts it: the console log keeps
# every line of it.
console_log=$work/home/.local/state/dravlet/console.log
cmp -s "$console_log" "$work/program.out" ||
    fail "the console log $console_log does not hold what the console printed"
say "the console log holds the console's lines"

# --- 7. The image named on the command line, as the desktop entry's Exec line passes it.
rm -rf "$copier" && mkdir "$copier"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $exec_line == 'dravlet %f' ]] || fail "the desktop entry's Exec line is \"$exec_line\", not \"dravlet %f\""
start_program "$image"
find_window || fail "no window titled Dravlet came up for dravlet IMAGE"
wait_until "dravlet IMAGE did not fill the labels" has_ink "${trainer_value[@]}"
has_ink "${title_value[@]}" || fail "dravlet IMAGE left the Title label empty"
find_dialog && fail "dravlet IMAGE opened the file dialog"
[[ -z $(ls -A "$copier") ]] || fail "dravlet IMAGE opened the copier's port"
close_program
grep -qx ' (NTSC)' "$work/program.out" || fail "dravlet IMAGE printed no report on standard output"
say "dravlet IMAGE came up showing the image's information"
# --- 8. A signal during a Transfer: the upload ends after the frame on the wire, without the
# closing commands (the copier must not start half an image), the port is closed and the record
# written; the alert that tells of it closes by itself, and the window quits as if its close box
# was used.
# interrupt_transfer SIGNAL: a Transfer, that signal while it sends, and what must follow.
interrupt_transfer() {
    local signal=$1
    rm -f "$copier"/*
    start_program
    find_window || fail "no window titled Dravlet came up again"
    choose_after Transfer 38 283
    sending() { [[ $(xdotool getwindowname "$window") == "Sending:"* ]]; }
    wait_until "the title never showed \"Sending: n\" after Transfer" sending
    kill -"$signal" "$program_pid"
    local deadline=$((SECONDS + kPatience))
    while running; do
        ((SECONDS < deadline)) || fail "dravlet did not end within $kPatience s after SIG$signal"
        sleep 0.1
    done
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    ((status == 0)) || fail "dravlet ended with exit status $status after SIG$signal"
    grep -Eq '^The transfer was interrupted after [0-9]+ blocks?\.$' "$work/program.out" ||
        fail "the console does not say after how many blocks the transfer was interrupted"
    [[ -f $copier/wire.bin ]] || fail "the port was not closed: the copier's record is missing"
    [[ $(stat -c %s "$copier/wire.bin") -lt $wire_length ]] ||
        fail "the upload ran to its end after SIG$signal"
    [[ $(tail -c 19 "$copier/wire.bin" | hex) != "$closing" ]] ||
        fail "the closing commands went out after SIG$signal: the copier would start half an image"
    say "SIG$signal during a Transfer ended it after the frame on the wire, and dravlet with status 0"
}
for signal in TERM INT HUP; do
    interrupt_transfer "$signal"
done
say "passed"
