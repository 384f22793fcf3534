#!/usr/bin/env bash
# vsktranslator.exe as a person uses it: copied into a folder of forms, started
# under Wine in a real X server (Xvfb), driven with the mouse and the keyboard
# (xdotool); what the windows' controls hold is read with vsk_window_probe.exe.
# The forms it writes are compared byte for byte with what the Linux
# `vsktrans run` makes of a copy of the same tree.
#   desktop_test_wine.sh VSKTRANSLATOR_EXE WINDOW_PROBE_EXE LINUX_VSKTRANS
# VSKBENCH (the Linux build's tree maker) is taken from beside LINUX_VSKTRANS.
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
set -uo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"

exe="$(realpath "$1")"
probe="$(realpath "$2")"
vsktrans="$(realpath "$3")"
vskbench="$(dirname "$vsktrans")/vskbench"
corpus="$root/../shared/corpus/binary"

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "desktop: SKIP: $tool is not installed (Debian packages xvfb and xdotool)"
        exit 77
    fi
done

fail() {
    echo "desktop: FAILED: $*"
    exit 1
}
[ -x "$vskbench" ] || fail "no tree maker at $vskbench"

build="$(realpath "$(dirname "$exe")/../..")"
work="$build/desktop-test"
chmod -R u+w "$work" 2>/dev/null
rm -rf "$work"
mkdir -p "$work"

source scripts/wine.sh
source scripts/xvfb.sh
app_pid=""
restore_dpi=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    # The prefix is shared with the other tests.
    [ -n "$restore_dpi" ] && set_dpi 96
    vsk_wine_stop
    vsk_xvfb_stop
}
trap cleanup EXIT

vsk_xvfb_start "$work/xvfb.log" || fail "$VSK_XVFB_PROBLEM"
vsk_wine_start "$build/wine-prefix" "$VSK_DISPLAY" || fail "Wine did not start"

tab=$'\t'
# The Windows name of a Linux path: Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Waits (up to a minute) for a visible window whose title is exactly $1 and,
# if given, whose client area is (or with "!" is not) $2; prints its id.
wait_window() {
    local title=$1 size=${2:-} id geometry
    for _ in $(seq 1 600); do
        for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/ *Geometry: //p')
            case "$size" in
                "") echo "$id"; return 0 ;;
                !*) [ -n "$geometry" ] && [ "$geometry" != "${size#!}" ] && { echo "$id"; return 0; } ;;
                *) [ "$geometry" = "$size" ] && { echo "$id"; return 0; } ;;
            esac
        done
        sleep 0.1
    done
    return 1
}

wait_no_window() {  # title [size as for wait_window]
    local id geometry left
    for _ in $(seq 1 300); do
        left=""
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/ *Geometry: //p')
            case "${2:-}" in
                "") left=$id ;;
                !*) [ -n "$geometry" ] && [ "$geometry" != "${2#!}" ] && left=$id ;;
            esac
        done
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    return 1
}

# A window in the middle of the screen (1024 across): without a window
# manager its X window is its client area, which the frame surrounds evenly
# left and right.
centred() {  # window id, what it is
    local position size x width
    position=$(xdotool getwindowgeometry "$1" | sed -n 's/ *Position: \([0-9]*\),.*/\1/p')
    size=$(xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: \([0-9]*\)x.*/\1/p')
    x=${position:-0} width=${size:-0}
    [ $((2 * x + width - 1024)) -ge -3 ] && [ $((2 * x + width - 1024)) -le 3 ] ||
        fail "$2 is not centred across the screen: x $x, width $width"
}

wait_gone() {
    for _ in $(seq 1 300); do
        kill -0 "$1" 2>/dev/null || return 0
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

probe() {  # [--wait SECONDS] TITLE [SIZE]: the window's controls, "class<TAB>text[<TAB>checked]"
    vsk_wine "$probe" "$@" 2>/dev/null | tr -d '\r'
}

start_utility() {  # folder
    # Started from another folder: the utility must work on its own.
    (cd "$work" && exec "$VSK_WINE" "$1/vsktranslator.exe") >"$work/app.log" 2>&1 &
    app_pid=$!
    main=$(wait_window MainForm) || fail "the main window did not appear: $(cat "$work/app.log")"
}

end_utility() {  # how it should have ended
    wait_gone "$app_pid" || fail "the utility did not end $1"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the utility ended with status $status $1"
}

# Client coordinates at 96 pixels per inch (Wine's default): the middles of
# the buttons, and of the item "German" (second column, second row of the
# radio group at 16, 168).
start_x=152; start_y=364; exit_x=272; exit_y=364
german_x=135; german_y=217

choose_german() {
    click "$main" "$german_x" "$german_y"
    # The click reaches the program as a posted message; look until it has been handled.
    local controls
    for _ in $(seq 1 20); do
        controls=$(probe MainForm)
        grep -qx "Button${tab}German${tab}checked" <<<"$controls" && return 0
        sleep 0.25
    done
    fail "German is not chosen after the click: $controls"
}

# ---- the trees ---------------------------------------------------------------
pristine="$work/pristine"
language="$work/VSKLANG.GER"
if [ -d "$corpus" ]; then
    "$vskbench" make-tree "$pristine" "$language" 200 11 "$corpus" >/dev/null || fail "could not make the tree"
else
    echo "desktop: corpus not found at $corpus: the tree holds generated forms only"
    "$vskbench" make-tree "$pristine" "$language" 200 11 >/dev/null || fail "could not make the tree"
fi
mapfile -t some_forms < <(find "$pristine" -type f -iname '*.dfm' | sort | head -3)
mkdir -p "$pristine/Übersetzung Перевод"
cp "${some_forms[0]}" "$pristine/Übersetzung Перевод/Форма.DFM"
cp "${some_forms[1]}" "$pristine/Übersetzung Перевод/naïve café.dfm"

# A copy for Linux and one for Wine, each with the language file and the program.
make_copies() {  # name, tree
    local name=$1 tree=$2
    for side in linux wine; do
        cp -a "$tree" "$work/$name-$side"
        cp "$language" "$work/$name-$side/VSKLANG.GER"
        cp "$exe" "$work/$name-$side/vsktranslator.exe"
    done
    "$vsktrans" run "$work/$name-linux/VSKLANG.GER" "$work/$name-linux" >"$work/$name-linux.out" 2>&1
    linux_status=$?
}

same_trees() {  # name
    diff -r --no-dereference "$work/$1-linux" "$work/$1-wine" >"$work/$1.diff" 2>&1 ||
        fail "$1: the forms differ from those of vsktrans run on Linux: $(head -20 "$work/$1.diff")"
}

# ---- a complete run ------------------------------------------------------------
echo "desktop: a complete run"
make_copies complete "$pristine"
[ "$linux_status" -eq 0 ] || fail "vsktrans run on Linux failed: $(cat "$work/complete-linux.out")"
tree="$work/complete-wine"
start_utility "$tree"
# The layout at 96 pixels per inch: the outer size of the table, and the controls' places.
layout=$(probe --geometry MainForm)
grep -q $'^Window\t434x416\t' <<<"$layout" || fail "the main window's size: $(head -1 <<<"$layout")"
# Its title bar reads "MainForm"; the task bar button is the application's
# window, titled "Vesko Translator", which owns it.
grep -qx "Owner${tab}Vesko Translator" <<<"$layout" || fail "the main window's owner: $layout"
for line in $'Button\tStart translation\t96,352,113,25' $'Button\tExit\t216,352,113,25' \
    $'Button\tSelect your language\t16,168,393,89'; do
    grep -qxF "$line" <<<"$layout" || fail "no '$line' in the main window: $layout"
done
choose_german
click "$main" "$start_x" "$start_y"
# The progress window, showing the language file and a form file.
progress=$(probe --wait 60 Information 461x187)
edit1=$(grep -m1 $'^Edit\t' <<<"$progress" | cut -f2)
edit2=$(grep $'^Edit\t' <<<"$progress" | sed -n 2p | cut -f2)
[ "$edit1" = "$(windows_path "$tree/VSKLANG.GER")" ] || fail "the progress window showed '$edit1' as the language file"
case "$edit2" in
    "$(windows_path "$tree")"\\*.[Dd][Ff][Mm]) ;;
    *) fail "the progress window showed '$edit2' as the form file" ;;
esac
grep -qx $'Static\tPlease wait ....' <<<"$progress" || fail "the progress window's labels: $progress"
box=$(wait_window Information '!461x187') || fail "no finished box"
centred "$box" "the finished box"
finished=$(probe Information)
grep -q $'^Static\tThe translation is finished!$' <<<"$finished" || fail "the finished box said: $finished"
[ -z "$(probe Information 461x187)" ] || fail "the progress window is still there beside the finished box"
press "$box" Return
end_utility "after Enter on the finished box"
same_trees complete
changed=0 total=0
while IFS= read -r -d '' form; do
    total=$((total + 1))
    cmp -s "$form" "$tree/${form#"$pristine/"}" || changed=$((changed + 1))
done < <(find "$pristine" -type f -iname '*.dfm' -print0)
[ "$changed" -gt $((total / 2)) ] || fail "only $changed of $total forms were changed"
cmp -s "$pristine/Übersetzung Перевод/Форма.DFM" "$tree/Übersetzung Перевод/Форма.DFM" &&
    fail "Übersetzung Перевод/Форма.DFM was not translated"
echo "desktop: ok: German chosen, the paths shown, $changed of $total forms translated as on Linux, Enter ended it"

# ---- a missing language file, then Exit ------------------------------------------
echo "desktop: a missing language file"
# The utility's own folder beyond ASCII: the language file is looked for there.
tree="$work/Vesko Übersetzung Перевод"
mkdir -p "$tree"
cp "${some_forms[0]}" "$tree/FORM.DFM"
cp "$exe" "$tree/vsktranslator.exe"
start_utility "$tree"
# By the keyboard: the focus starts on the chosen language, where Enter and
# Esc do nothing (no default, no cancel button); two Tabs lead to
# "Start translation" and Enter presses it. Danish: its file is not there.
press "$main" Escape
press "$main" Return
sleep 1.5
[ -z "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null)" ] || fail "Enter on the language choice started"
kill -0 "$app_pid" 2>/dev/null || fail "Esc ended the utility"
press "$main" Tab
press "$main" Tab
press "$main" Return
box=$(wait_window Error) || fail "no 'not found' box after Tab, Tab, Enter"
centred "$box" "the 'not found' box"
centred "$main" "the main window"
said=$(probe Error)
grep -qxF "Static${tab}File $(windows_path "$tree/VSKLANG.DK") not found!" <<<"$said" || fail "the box said: $said"
press "$box" Escape
wait_no_window Error || fail "Esc did not close the box"
kill -0 "$app_pid" 2>/dev/null || fail "the utility ended after the 'not found' box"
[ -z "$(probe Information 461x187)" ] || fail "a progress window appeared"
click "$main" "$exit_x" "$exit_y"
end_utility "after Exit"
cmp -s "$tree/FORM.DFM" "${some_forms[0]}" || fail "a form file was changed"
echo "desktop: ok: Tab order, Enter and Esc, the 'not found' box, Exit ended it, nothing changed"

# ---- a form that stops the run ----------------------------------------------------
echo "desktop: a run stopped by a form"
# One form a level, so that both systems walk them in the same order: the top
# one is translated, the one below stops the run, the one below that is not reached.
translated_form=""
while IFS= read -r -d '' form; do
    if ! cmp -s "$form" "$work/complete-linux/${form#"$pristine/"}"; then translated_form=$form; break; fi
done < <(find "$pristine" -type f -iname '*.dfm' -print0)
[ -n "$translated_form" ] || fail "no form that the language file translates"
small="$work/small"
mkdir -p "$small/Sub/Deeper"
cp "$translated_form" "$small/First.DFM"
printf 'object Broken: TBroken\r\nend\r\n' >"$small/Sub/Fehler ÄÖ.DFM"
cp "$translated_form" "$small/Sub/Deeper/Später.DFM"
make_copies failing "$small"
[ "$linux_status" -eq 1 ] || fail "vsktrans run on Linux exited $linux_status on the failing tree"
tree="$work/failing-wine"
start_utility "$tree"
choose_german
click "$main" "$start_x" "$start_y"
box=$(wait_window "Vesko Translator" '!1x1') || fail "no exception report"
centred "$box" "the exception report"
centred "$(wait_window Information 461x187)" "the progress window"
said=$(probe "Vesko Translator")
# The product's message first, then the form file it is about; no advice
# to use a command-line tool.
grep -qxF "Static${tab}Invalid stream format. Not a binary form file: it begins with \"object Broken: TBroken#13#10...\" (a form's text form)." <<<"$said" ||
    fail "the report said: $said"
grep -qxF "File: $(windows_path "$tree/Sub/Fehler ÄÖ.DFM")" <<<"$said" || fail "the report names no form file: $said"
progress=$(probe Information 461x187)
grep -qxF "Edit${tab}$(windows_path "$tree/Sub/Fehler ÄÖ.DFM")" <<<"$progress" ||
    fail "the progress window does not show the failing form: $progress"
press "$box" Return
wait_no_window "Vesko Translator" '!1x1' || fail "Enter did not close the report"
kill -0 "$app_pid" 2>/dev/null || fail "the utility ended after the report"
[ -n "$(xdotool search --onlyvisible --name '^MainForm$' 2>/dev/null)" ] || fail "the main window closed"
[ -n "$(probe Information 461x187)" ] || fail "the progress window went away"
cmp -s "$small/First.DFM" "$tree/First.DFM" && fail "the form before the failing one was not translated"
cmp -s "$small/Sub/Fehler ÄÖ.DFM" "$tree/Sub/Fehler ÄÖ.DFM" || fail "the failing form changed"
cmp -s "$small/Sub/Deeper/Später.DFM" "$tree/Sub/Deeper/Später.DFM" || fail "a form after the failing one changed"
same_trees failing
click "$main" "$exit_x" "$exit_y"
end_utility "after Exit"
echo "desktop: ok: the exception report, the windows kept, the forms before translated, the rest unchanged"

# ---- a larger font resolution ---------------------------------------------------
echo "desktop: at 120 pixels per inch"
# The main window grows with the system's font resolution; the progress window
# keeps its pixels. A form that stops the run keeps the progress window up.
set_dpi() {
    vsk_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    vsk_wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
restore_dpi=1
set_dpi 120
tree="$work/dpi"
mkdir -p "$tree"
cp "$language" "$tree/VSKLANG.DK"
printf 'object Broken: TBroken\r\nend\r\n' >"$tree/Broken.DFM"
cp "$exe" "$tree/vsktranslator.exe"
start_utility "$tree"
layout=$(probe --geometry MainForm)
grep -q $'^Window\t543x520\t' <<<"$layout" || fail "the main window's size at 120 dpi: $(head -1 <<<"$layout")"
for line in $'Button\tStart translation\t120,440,141,31' $'Button\tSelect your language\t20,210,491,111'; do
    grep -qxF "$line" <<<"$layout" || fail "no '$line' in the main window at 120 dpi: $layout"
done
press "$main" Tab
press "$main" Tab
press "$main" Return
box=$(wait_window "Vesko Translator" '!1x1') || fail "no exception report at 120 dpi"
layout=$(probe --geometry Information 461x187)
grep -q $'^Window\t[0-9]*x[0-9]*\t461x187$' <<<"$layout" || fail "the progress window at 120 dpi: $layout"
grep -qxF "Edit${tab}$(windows_path "$tree/VSKLANG.DK")${tab}100,61,341,21" <<<"$layout" ||
    fail "the progress window's Edit1 at 120 dpi: $layout"
press "$box" Return
wait_no_window "Vesko Translator" '!1x1' || fail "Enter did not close the report"
click "$main" 340 455  # Exit, at 120 dpi
end_utility "after Exit at 120 dpi"
set_dpi 96
restore_dpi=""
echo "desktop: ok: the main window scaled to 543 x 520, the progress window kept 461 x 187"

rm -rf "$work"
echo "desktop: vsktranslator.exe under Wine behaved as a person expects"
