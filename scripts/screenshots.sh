#!/usr/bin/env bash
# Takes screenshots of the main window and of the progress window under Xvfb
# into docs/ (PNG): installs what is missing, builds, runs the utility on a
# copy of the demo folder and grabs the windows with ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/xvfb.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" imagemagick

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target vsktranslator vesko_demo >/dev/null

# The windows show the folder's path: a neutral one, not a build folder's.
vesko=/tmp/Vesko
if [ -e "$vesko" ]; then
    echo "$vesko exists: the screenshots are taken in a folder of that name; move it away first" >&2
    exit 1
fi
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    vsk_xvfb_stop
    rm -rf "$vesko"
}
trap cleanup EXIT

vsk_xvfb_start /dev/null || { echo "$VSK_XVFB_PROBLEM" >&2; exit 1; }
export DISPLAY="$VSK_DISPLAY"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

wait_window() {  # title, size or empty; prints the id
    local id
    for _ in $(seq 1 300); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            if [ -z "${2:-}" ] || xdotool getwindowgeometry "$id" | grep -q "Geometry: $2\$"; then
                echo "$id"; return 0
            fi
        done
        sleep 0.05
    done
    return 1
}

# A demo folder with enough form files that the run is on screen for a while.
cp -r "$build/demo/Vesko" "$vesko"
mkdir -p "$vesko/Customers"
for i in $(seq -w 1 1000); do cp "$vesko/MAINFORM.DFM" "$vesko/Customers/CUST$i.DFM"; done

(cd "$vesko" && exec ./vsktranslator) >/dev/null 2>&1 &
app_pid=$!
main=$(wait_window MainForm)
sleep 0.5  # let it paint
import -window "$main" docs/main-window.png
echo "docs/main-window.png"

xdotool mousemove --window "$main" 152 364 click 1
progress=$(wait_window Information 461x187)
sleep 0.5
import -window "$progress" docs/progress-window.png
echo "docs/progress-window.png"

# Then the finished box (not the progress window's size): OK ends the utility.
while kill -0 "$app_pid" 2>/dev/null; do
    for box in $(xdotool search --onlyvisible --name '^Information$' 2>/dev/null); do
        if ! xdotool getwindowgeometry "$box" | grep -q "Geometry: 461x187\$"; then
            xdotool windowfocus "$box" 2>/dev/null || true
            xdotool key Return
        fi
    done
    sleep 0.2
done
wait "$app_pid" || true
app_pid=""
