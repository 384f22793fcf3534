#!/usr/bin/env bash
# Takes screenshots of vsktranslator.exe's two windows under Wine in Xvfb into
# docs/ (PNG): installs what is missing, builds vsktrans (Linux, for the demo
# forms) and vsktranslator.exe (MinGW-w64), runs it on a demo folder and grabs
# the windows with ImageMagick's import. Wine draws the standard controls
# itself, in the classic Windows look.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/deps.sh
source scripts/xvfb.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_WINDOWS_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" imagemagick
source scripts/wine.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target vsktrans >/dev/null
mingw="${VSK_WINDOWS_BUILD:-build-mingw}"
cmake -S . -B "$mingw" --toolchain "$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON -DVSK_UI_TOOLKIT=Win32 -DVSK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$mingw" -j2 --target vsktranslator >/dev/null

vesko=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    vsk_wine_stop
    vsk_xvfb_stop
    [ -n "$vesko" ] && rm -rf "$vesko"
}
trap cleanup EXIT

vsk_xvfb_start /dev/null || { echo "$VSK_XVFB_PROBLEM" >&2; exit 1; }
vsk_wine_start "$(realpath "$mingw")/wine-prefix" "$VSK_DISPLAY"
# The windows show the folder's path: a neutral one, C:\Vesko (the prefix's
# drive C:), not a build folder's.
vesko="$WINEPREFIX/drive_c/Vesko"
rm -rf "$vesko"

wait_window() {  # title, client size or empty; prints the id
    local id
    for _ in $(seq 1 600); do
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
mkdir -p "$vesko/Customers"
build/cli/vsktrans tobinary demo/MAINFORM.txt "$vesko/MAINFORM.DFM"
cp demo/VSKLANG.* "$vesko/"
for i in $(seq -w 1 1000); do cp "$vesko/MAINFORM.DFM" "$vesko/Customers/CUST$i.DFM"; done
cp "$mingw/ui/win32/vsktranslator.exe" "$vesko/"

(cd "$vesko" && exec "$VSK_WINE" vsktranslator.exe) >/dev/null 2>&1 &
app_pid=$!
main=$(wait_window MainForm)
xdotool mousemove 0 0  # no control shown under the pointer
sleep 1  # let it paint
import -window "$main" docs/main-window-wine.png
echo "docs/main-window-wine.png"

xdotool mousemove --window "$main" 152 364 click 1
progress=$(wait_window Information 461x187)
sleep 1
import -window "$progress" docs/progress-window-wine.png
echo "docs/progress-window-wine.png"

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
