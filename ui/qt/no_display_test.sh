#!/usr/bin/env bash
# vsktranslator where there is no display, as on a server or in an ssh
# session: --help and --version answer, a wrong argument is a usage error
# (status 2), anything else says in one line why it cannot start (status 1).
#   no_display_test.sh VSKTRANSLATOR
set -uo pipefail
utility=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fails=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whether file $1 holds a whole line matching $2; an empty $2: the file is empty.
holds() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -qx -- "$2" "$1"; fi
}

expect() {  # what, status, stdout pattern, stderr pattern (a whole line; empty: nothing), command...
    local what=$1 status=$2 out=$3 err=$4
    shift 4
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$status" ] || ! holds "$work/out" "$out" || ! holds "$work/err" "$err"; then
        echo "FAIL: $what: status $got (expected $status)"
        sed 's/^/  stdout: /' "$work/out"
        sed 's/^/  stderr: /' "$work/err"
        fails=$((fails + 1))
    else
        echo "ok: $what"
    fi
    # One line, where it cannot start: no advice to reinstall.
    if grep -qi "reinstall" "$work/err"; then
        echo "FAIL: $what: Qt's paragraph about reinstalling"
        fails=$((fails + 1))
    fi
}

expect "--version" 0 "vsktranslator (Vesko Translator) [0-9.]*" "" "$utility" --version
expect "--version's licence" 0 "MIT License: see .*/doc/vesko-translator/copyright\." "" "$utility" --version
expect "--help" 0 "usage: vsktranslator \[FOLDER\]" "" "$utility" --help
expect "no display" 1 "" "vsktranslator: no display (DISPLAY and WAYLAND_DISPLAY are not set): the windows need one; vsktrans run translates without" "$utility"
expect "no display, a folder named" 1 "" "vsktranslator: no display .*" "$utility" "$work"
# A display named that nobody serves.
expect "a display that is not there" 1 "" "vsktranslator: cannot open a display: .*:[0-9]*" env DISPLAY=:97 "$utility"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: more than one line: $(cat "$work/err")"; fails=$((fails + 1)); }
# Mistakes on the command line are told before any display is needed, the
# same with none, with one that nobody serves and with Qt's offscreen one
# (no window is shown). A value of Qt's own options is no FOLDER.
touch "$work/MAINFORM.DFM"
for display in "no display:" "a display that is not there:DISPLAY=:97" "offscreen:QT_QPA_PLATFORM=offscreen"; do
    name=${display%%:*}
    setting=${display#*:}
    run=(env ${setting:+"$setting"} "$utility")
    expect "$name, a folder that does not exist" 2 "" "vsktranslator: $work/none is not a folder: it does not exist" \
        "${run[@]}" "$work/none"
    expect "$name, a file" 2 "" "vsktranslator: $work/MAINFORM.DFM is not a folder: it is a file" \
        "${run[@]}" "$work/MAINFORM.DFM"
    expect "$name, an unknown option" 2 "" "vsktranslator: unknown option --foo" "${run[@]}" --foo
    expect "$name, the usage after an unknown option" 2 "" "usage: vsktranslator \[FOLDER\]" "${run[@]}" "$work" --foo
    expect "$name, a value of Qt's -style" 2 "" "vsktranslator: $work/none is not a folder: it does not exist" \
        "${run[@]}" -style Fusion "$work/none"
done
[ "$fails" -eq 0 ]
