#!/usr/bin/env bash
# The Debian package as a user's machine gets it: `cpack -G DEB` from the build directory, then
# the package unpacked into a scratch root (dpkg -x), where every file must land in its place and
# nothing else may come along; its dependencies are those dpkg-shlibdeps read off the binaries;
# the desktop entry passes desktop-file-validate and the AppStream metainfo appstreamcli validate; the image types merge into the shared MIME
# database; the manual pages format without a warning; the unpacked programs run.
#
# Usage: check_deb.sh --build DIR
# Exit status: 0 passed, 1 failed (the reason on standard error), 2 usage, 77 skipped because the
# package tools are not installed (Debian packages dpkg-dev, desktop-file-utils, appstream,
# shared-mime-info, man-db); under CI (CI=true) a missing tool fails instead.
set -euo pipefail

source "$(dirname "$0")/../support/skip.sh"

build=""
while (($# > 0)); do
    case "$1" in
        --build) (($# > 1)) || exit 2; build=$2; shift 2 ;;
        *) echo "usage: $0 --build DIR" >&2; exit 2 ;;
    esac
done
[[ -f $build/CPackConfig.cmake ]] || { echo "package test: $build is no configured build" >&2; exit 1; }

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli update-mime-database man; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
    skip_for_missing_tools "package test" "${missing[*]} not installed (./scripts/setup --test installs them)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/dravlet-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package test: FAILED: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(tail -n 5 "$work/cpack.log")"
debs=("$work"/out/dravlet_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no dravlet_*.deb: $(ls "$work/out")"
deb=${debs[0]}
echo "package test: built $(basename "$deb")"

# Every file of the package, and nothing besides.
expected=(
    usr/bin/dravlet
    usr/bin/dravlet-cli
    usr/lib/modules-load.d/dravlet.conf
    usr/share/applications/dravlet.desktop
    usr/share/bash-completion/completions/dravlet-cli
    usr/share/doc/dravlet/README.Debian
    usr/share/fish/vendor_completions.d/dravlet-cli.fish
    usr/share/icons/hicolor/128x128/apps/dravlet.png
    usr/share/icons/hicolor/16x16/apps/dravlet.png
    usr/share/icons/hicolor/24x24/apps/dravlet.png
    usr/share/icons/hicolor/256x256/apps/dravlet.png
    usr/share/icons/hicolor/32x32/apps/dravlet.png
    usr/share/icons/hicolor/48x48/apps/dravlet.png
    usr/share/icons/hicolor/64x64/apps/dravlet.png
    usr/share/icons/hicolor/scalable/apps/dravlet.svg
    usr/share/man/man1/dravlet-cli.1.gz
    usr/share/man/man1/dravlet.1.gz
    usr/share/metainfo/org.example.dravlet.metainfo.xml
    usr/share/mime/packages/dravlet.xml
    usr/share/zsh/vendor-completions/_dravlet-cli
)
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack the package"
listed=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[[ $listed == "$wanted" ]] ||
    fail "the package's files differ from the list:$(diff <(echo "$wanted") <(echo "$listed") | grep '^[<>]')"
for program in usr/bin/dravlet usr/bin/dravlet-cli; do
    [[ -x $root/$program ]] || fail "$program is not executable"
done
echo "package test: ${#expected[@]} files, each where it belongs"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6core6; do
    grep -q "\\b$library\\b" <<<"$depends" || fail "Depends does not name $library: $depends"
done
echo "package test: Depends: $depends"

desktop-file-validate "$root/usr/share/applications/dravlet.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
for line in 'Exec=dravlet %f' 'MimeType=application/vnd.nintendo.snes.rom;' 'Icon=dravlet'; do
    grep -qxF "$line" "$root/usr/share/applications/dravlet.desktop" ||
        fail "the desktop entry lacks the line $line"
done

metainfo=$root/usr/share/metainfo/org.example.dravlet.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
for element in '<launchable type="desktop-id">dravlet.desktop</launchable>' \
    "<release version=\"$(dpkg-deb -f "$deb" Version)\"" '<content_rating type="oars-1.1"/>' \
    '<mediatype>application/vnd.nintendo.snes.rom</mediatype>'; do
    grep -qF "$element" "$metainfo" || fail "the metainfo lacks $element"
done
for words in 'sudo usermod -aG lp $USER' 'sudo modprobe ppdev' 'log in again'; do
    grep -qF "$words" "$root/usr/share/doc/dravlet/README.Debian" || fail "README.Debian does not say $words"
done
grep -qx ppdev "$root/usr/lib/modules-load.d/dravlet.conf" || fail "the modules-load.d file loads no ppdev"
# The completions load in the shell they are for and name their function.
bash -c ". '$root/usr/share/bash-completion/completions/dravlet-cli'; complete -p dravlet-cli" |
    grep -- '-F _dravlet_cli' >/dev/null || fail "the bash completion names no function"

# The image types beside the shared database's own: both globs, each a kind of Super NES ROM.
mime=$work/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/dravlet.xml" \
    "$mime/packages/"
update-mime-database "$mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
for type in swc fig; do
    grep -q "^50:application/x-snes-$type-rom:\\*\\.$type\$" "$mime/globs2" ||
        fail "the MIME database has no glob *.$type for application/x-snes-$type-rom"
    grep -qx "application/x-snes-$type-rom application/vnd.nintendo.snes.rom" "$mime/subclasses" ||
        fail "application/x-snes-$type-rom is no kind of application/vnd.nintendo.snes.rom"
done
grep -q '^50:application/vnd.nintendo.snes.rom:\*\.sfc$' "$mime/globs2" ||
    fail "the shared database's type for *.sfc is not application/vnd.nintendo.snes.rom"

for page in dravlet dravlet-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $page(1): $warnings"
    LC_ALL=C.UTF-8 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep "^NAME" >/dev/null ||
        fail "$page(1) does not format"
done
echo "package test: desktop entry valid, image types merged, manual pages format"

version=$("$root/usr/bin/dravlet-cli" --version) || fail "the unpacked dravlet-cli --version failed"
[[ $version == "dravlet-cli $(dpkg-deb -f "$deb" Version)" ]] ||
    fail "dravlet-cli --version says \"$version\", the package $(dpkg-deb -f "$deb" Version)"
"$root/usr/bin/dravlet" --help | grep '^Usage: dravlet' >/dev/null || fail "the unpacked dravlet --help failed"
echo "package test: passed"
