#!/usr/bin/env bash
# The utility as a person uses it: copied into a Vesko folder, started in a
# real X server (Xvfb), driven with the mouse and the keyboard (xdotool).
# A folder named as its argument comes first, wherever the utility lies.
#   desktop_test.sh VSKTRANSLATOR FIXTURE_TOOL
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
set -uo pipefail

utility=$1
fixture=$2

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian packages xvfb and xdotool)"
        exit 77
    fi
done

source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    vsk_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

vsk_xvfb_start "$work/xvfb.log" || fail "$VSK_XVFB_PROBLEM"
export DISPLAY="$VSK_DISPLAY"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Waits for a visible window whose title is exactly $1 and, if given, whose
# size is (or with "!" is not) $2; prints its id.
wait_window() {
    local title=$1 size=${2:-} id geometry
    for _ in $(seq 1 150); do
        for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
            case "$size" in
                "") echo "$id"; return 0 ;;
                !*) [ "$geometry" != "${size#!}" ] && { echo "$id"; return 0; } ;;
                *) [ "$geometry" = "$size" ] && { echo "$id"; return 0; } ;;
            esac
        done
        sleep 0.1
    done
    return 1
}

wait_gone() {
    local pid=$1
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Presses a key in a window (focus first: the keys go where the focus is).
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
    xdotool key "$2"
}

click() {  # window, x, y in its client area
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

start_utility() {  # folder
    # Started from another folder: the utility must work on its own.
    (cd "$work" && exec "$1/vsktranslator") >"$work/app.log" 2>&1 &
    app_pid=$!
    main=$(wait_window MainForm) || fail "the main window did not appear: $(cat "$work/app.log")"
    [ "$(xdotool getwindowname "$main")" = "MainForm" ] || fail "title is '$(xdotool getwindowname "$main")'"
    xdotool search --class "Vesko Translator" | grep -qx "$main" || fail "the window is not grouped under 'Vesko Translator'"
}

# The buttons' middles in the client area (laid out at 96 dpi).
start_x=152; start_y=364; exit_x=272; exit_y=364

# The utility ends, with status 0; `why` says what should have ended it.
ends_with_success() {  # why
    wait_gone "$app_pid" || fail "$1"
    wait "$app_pid"; status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the utility ended with status $status"
}

# "Start translation" in the main window ($main), then the finished box
# ("Information", not the size of the progress window) answered with Enter:
# the utility ends with status 0.
translate_and_finish() {
    click "$main" "$start_x" "$start_y"
    box=$(wait_window Information '!461x187') || fail "no finished box"
    press "$box" Return
    ends_with_success "the utility did not end after the finished box"
}

echo "== a complete run"
vesko="$work/complete/Vesko"
mkdir -p "$vesko"
cp "$utility" "$vesko/vsktranslator"
"$fixture" "$vesko" || fail "could not make the test forms"
start_utility "$vesko"
translate_and_finish
for form in "$vesko/CUSTOMER.DFM" "$vesko/Sub/ORDERS.DFM"; do
    grep -aq "Kundeliste" "$form" || fail "$form is not translated"
    grep -aq "Customer list" "$form" && fail "$form still holds the English caption"
done
[ -e "$vesko/\$TEMP.\$\$\$" ] && fail "temporary file left"
echo "ok"

echo "== a missing language file, then Exit"
vesko="$work/missing/Vesko"
mkdir -p "$vesko"
cp "$utility" "$vesko/vsktranslator"
"$fixture" "$vesko" || fail "could not make the test forms"
rm "$vesko/VSKLANG.DK"
cp "$vesko/CUSTOMER.DFM" "$work/customer.before"
touch "$work/VSKLANG.DK"  # in the current folder only: does not count
start_utility "$vesko"
click "$main" "$start_x" "$start_y"
box=$(wait_window Error) || fail "no 'not found' box"
press "$box" Escape
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 && fail "Esc did not close the box"
kill -0 "$app_pid" 2>/dev/null || fail "the utility ended after the 'not found' box"
[ -z "$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null)" ] || fail "a progress window appeared"
click "$main" "$exit_x" "$exit_y"
ends_with_success "Exit did not end the utility"
cmp -s "$vesko/CUSTOMER.DFM" "$work/customer.before" || fail "a form file was changed"
echo "ok"

# A copy beside no forms, as a package installs it into /usr/bin: it works
# on the folder named, or on the current folder where that holds a language
# file, or asks; the title names the folder before anything is started.
installed="$work/bin"
mkdir -p "$installed"
cp "$utility" "$installed/vsktranslator"

echo "== installed: the folder named as its argument"
vesko="$work/named/Vesko"
mkdir -p "$vesko"
"$fixture" "$vesko" || fail "could not make the test forms"
(cd "$installed" && exec ./vsktranslator "$vesko") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(wait_window "MainForm - $vesko/") || fail "no main window that names $vesko/: $(cat "$work/app.log")"
translate_and_finish
grep -aq "Kundeliste" "$vesko/CUSTOMER.DFM" || fail "the folder named is not translated"
echo "ok"

echo "== installed: started in a Vesko folder, then Exit"
vesko="$work/current/Vesko"
mkdir -p "$vesko"
"$fixture" "$vesko" || fail "could not make the test forms"
cp "$vesko/CUSTOMER.DFM" "$work/customer.before"
(cd "$vesko" && exec "$installed/vsktranslator") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(wait_window "MainForm - $vesko/") || fail "no main window that names $vesko/: $(cat "$work/app.log")"
click "$main" "$exit_x" "$exit_y"
ends_with_success "Exit did not end the utility"
cmp -s "$vesko/CUSTOMER.DFM" "$work/customer.before" || fail "a form file was changed"
echo "ok"

echo "== installed: started in a folder of forms without a language file, the dialog cancelled"
forms="$work/forms-only"
mkdir -p "$forms"
cp "$work/customer.before" "$forms/CUSTOMER.DFM"
(cd "$forms" && exec "$installed/vsktranslator") >"$work/app.log" 2>&1 &
app_pid=$!
dialog=$(wait_window "Choose the Vesko folder to translate") || fail "no folder dialog: $(cat "$work/app.log")"
[ -z "$(xdotool search --onlyvisible --name '^MainForm' 2>/dev/null)" ] || fail "a main window before a folder was chosen"
press "$dialog" Escape
ends_with_success "cancelling the dialog did not end the utility"
cmp -s "$forms/CUSTOMER.DFM" "$work/customer.before" || fail "a form file was changed"
echo "ok"

echo "== a copy in a Vesko folder, another folder named: the one named"
copy="$work/missing/Vesko"  # holds the utility and forms (but no VSKLANG.DK)
vesko="$work/other/Vesko"
mkdir -p "$vesko"
"$fixture" "$vesko" || fail "could not make the test forms"
cp "$copy/CUSTOMER.DFM" "$work/customer.before"
(cd "$work" && exec "$copy/vsktranslator" "$vesko") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(wait_window "MainForm - $vesko/") || fail "no main window that names $vesko/: $(cat "$work/app.log")"
translate_and_finish
grep -aq "Kundeliste" "$vesko/CUSTOMER.DFM" || fail "the folder named is not translated"
cmp -s "$copy/CUSTOMER.DFM" "$work/customer.before" || fail "the copy's own folder was changed"
echo "ok"
