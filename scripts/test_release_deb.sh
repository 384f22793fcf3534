#!/usr/bin/env bash
# The Debian package of dist/ as a user takes it: installed with apt-get (its
# dependencies resolved), checked by lintian, vsktrans --version, man vsktrans,
# the desktop entry (desktop-file-validate), vsktranslator without a display,
# the bash completion and a run on a copy of the demo from /usr/bin, then
# removed, leaving nothing behind. Needs root (or sudo); a machine where the
# package is installed already is left alone.
# Exit 0 passed, 1 failed, 77 skipped (the reason printed).
set -uo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

version="$(sed -n 's/^project(VeskoTranslator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
deb="$root/dist/vesko-translator_${version}_amd64.deb"
demo_source="$root/demo"
vsktrans_build="${VSK_LINUX_VSKTRANS:-$root/build/cli/vsktrans}"

fail() {
    echo "deb: FAILED: $*"
    exit 1
}
skip() {
    echo "deb: SKIP: $*"
    exit 77
}
[ -f "$deb" ] || fail "no package at $deb (run scripts/release.sh)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null && sudo -n true 2>/dev/null || skip "installing needs root or sudo without a password"
    sudo="sudo -n"
fi
if dpkg-query -W -f='${Status}' vesko-translator 2>/dev/null | grep -q "install ok installed"; then
    skip "vesko-translator is installed on this machine already; it is not replaced by a test"
fi

work="$(mktemp -d)"
cleanup() {
    rm -rf "$work"
    # A failure half-way must not leave the package installed.
    if dpkg-query -W -f='${Status}' vesko-translator 2>/dev/null | grep -q "installed"; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 purge -y -qq vesko-translator >/dev/null 2>&1
    fi
}
trap cleanup EXIT

# lintian: no error (warnings and notes are printed).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian reports errors"; fi
echo "deb: lintian reports no error"

# Built from the binaries, not written by hand: the Qt libraries are among them.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "deb: Depends: $depends"
for lib in libc6 libstdc++6 libqt6widgets6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done

DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install $deb"; }
mapfile -t files < <(dpkg -L vesko-translator)

expect_files=(/usr/bin/vsktrans /usr/bin/vsktranslator /usr/share/man/man1/vsktrans.1.gz
    /usr/share/man/man1/vsktranslator.1.gz /usr/share/doc/vesko-translator/copyright
    /usr/share/bash-completion/completions/vsktrans /usr/share/doc/vesko-translator/README
    /usr/share/applications/vsktranslator.desktop /usr/share/icons/hicolor/32x32/apps/vsktranslator.png)
for f in "${expect_files[@]}"; do
    [ -e "$f" ] || fail "$f is not installed"
done
grep -q "^License: Expat" /usr/share/doc/vesko-translator/copyright || fail "the copyright file names no MIT (Expat) licence"

[ "$(/usr/bin/vsktrans --version | head -1)" = "vsktrans (Vesko Translator) $version" ] ||
    fail "vsktrans --version: $(/usr/bin/vsktrans --version)"
[ "$(/usr/bin/vsktranslator --version | head -1)" = "vsktranslator (Vesko Translator) $version" ] ||
    fail "vsktranslator --version: $(/usr/bin/vsktranslator --version 2>&1)"
# The licence file each names is one the package holds.
for program in vsktrans vsktranslator; do
    licence="$(/usr/bin/$program --version | sed -n 's/^MIT License: see \(.*\)\.$/\1/p')"
    [ -n "$licence" ] && printf '%s\n' "${files[@]}" | grep -qx "$licence" && [ -f "$licence" ] ||
        fail "$program --version names a licence file the package does not hold: $(/usr/bin/$program --version)"
done
for page in vsktrans vsktranslator; do
    text="$(MANWIDTH=80 man -P cat "$page" 2>&1)" || fail "man $page: $text"
    [[ $text == *"Vesko Translator $version"* ]] || fail "man $page does not name version $version"
done
echo "deb: vsktrans --version, vsktranslator --version, man vsktrans and man vsktranslator answer $version"

# The menu's entry as the desktop reads it, and its icon of the size its folder names.
desktop-file-validate /usr/share/applications/vsktranslator.desktop || fail "desktop-file-validate vsktranslator.desktop"
grep -qx "Exec=vsktranslator" /usr/share/applications/vsktranslator.desktop || fail "the desktop entry starts no vsktranslator"
[ "$(file -b /usr/share/icons/hicolor/32x32/apps/vsktranslator.png | cut -d, -f1,2)" = "PNG image data, 32 x 32" ] ||
    fail "the icon: $(file -b /usr/share/icons/hicolor/32x32/apps/vsktranslator.png)"
grep -q "vsktranslator /path/to/Vesko" /usr/share/doc/vesko-translator/README || fail "the README shows no first use"
echo "deb: the desktop entry validates, the icon is a 32 x 32 PNG, the README is there"

# The installed utility where there is no display: one line and status 1,
# from the home folder as from a menu; --help still answers.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/vsktranslator) >"$work/gui.out" 2>"$work/gui.err"
gui_status=$?
[ "$gui_status" -eq 1 ] && [ ! -s "$work/gui.out" ] && [ "$(wc -l <"$work/gui.err")" -eq 1 ] &&
    grep -q "^vsktranslator: no display" "$work/gui.err" ||
    fail "vsktranslator without a display: status $gui_status: $(cat "$work/gui.err")"
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/vsktranslator --help | grep -q "^usage: vsktranslator \[FOLDER\]" ||
    fail "vsktranslator --help without a display"
echo "deb: vsktranslator without a display says so in one line ($(cat "$work/gui.err"))"

# The completion, as bash gives it to a user typing "vsktrans tot<Tab>" and
# "vsktrans run --code-page <Tab>".
completion() {
    bash -c 'source /usr/share/bash-completion/bash_completion
             source /usr/share/bash-completion/completions/vsktrans
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _vsktrans; echo "${COMPREPLY[*]}"' completion "$@"
}
[ "$(completion vsktrans tot)" = "totext" ] || fail "completion of 'vsktrans tot': $(completion vsktrans tot)"
[ "$(completion vsktrans run --code-page '')" = "1250 1251 1252" ] ||
    fail "completion of 'vsktrans run --code-page': $(completion vsktrans run --code-page '')"
echo "deb: the bash completion completes commands and code pages"

# A run on a copy of the demo, by the installed program, as a person would.
mkdir -p "$work/Vesko/Dialogs"
cp "$demo_source"/VSKLANG.* "$work/Vesko/"
/usr/bin/vsktrans tobinary "$demo_source/MAINFORM.txt" "$work/Vesko/MAINFORM.DFM" || fail "tobinary"
/usr/bin/vsktrans tobinary "$demo_source/ABOUTBOX.txt" "$work/Vesko/Dialogs/ABOUTBOX.DFM" || fail "tobinary"
before="$(/usr/bin/vsktrans totext "$work/Vesko/MAINFORM.DFM" -)"
(cd "$work" && /usr/bin/vsktrans run Vesko/VSKLANG.GER Vesko) >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; fail "vsktrans run"; }
cat "$work/run.log"
after="$(/usr/bin/vsktrans totext "$work/Vesko/MAINFORM.DFM" -)"
[ "$before" != "$after" ] || fail "the run left MAINFORM.DFM as it was"
# The same as the build's own vsktrans makes of the same forms.
if [ -x "$vsktrans_build" ]; then
    mkdir -p "$work/Check/Dialogs"
    "$vsktrans_build" tobinary "$demo_source/MAINFORM.txt" "$work/Check/MAINFORM.DFM"
    "$vsktrans_build" tobinary "$demo_source/ABOUTBOX.txt" "$work/Check/Dialogs/ABOUTBOX.DFM"
    "$vsktrans_build" run "$work/Vesko/VSKLANG.GER" "$work/Check" >/dev/null
    cmp "$work/Vesko/MAINFORM.DFM" "$work/Check/MAINFORM.DFM" || fail "MAINFORM.DFM differs from the build's run"
    cmp "$work/Vesko/Dialogs/ABOUTBOX.DFM" "$work/Check/Dialogs/ABOUTBOX.DFM" ||
        fail "ABOUTBOX.DFM differs from the build's run"
fi
echo "deb: /usr/bin/vsktrans run translated a copy of the demo"

DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 purge -y -qq vesko-translator >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get purge vesko-translator"; }
for f in "${files[@]}"; do
    # Folders that other packages share stay.
    if [ -e "$f" ] && [ ! -d "$f" ]; then fail "$f is left after removal"; fi
done
[ ! -e /usr/share/doc/vesko-translator ] || fail "/usr/share/doc/vesko-translator is left after removal"
echo "deb: removed, nothing left behind"
echo "deb: passed"
