#!/usr/bin/env bash
# The room the real controls give their texts against the width diagnosis:
# runs the RealControls tests of preview_tests.exe (BUTTON push buttons,
# check boxes, radio buttons and group boxes of given widths and texts,
# painted with and without their text; DrawText's word breaks) under Wine
# with a display (Xvfb): Wine creates no windows without one.
#
#   scripts/compare_controls_wine.sh PREVIEW_TESTS_EXE
#
# The table of cases is kept in build-mingw/test-logs/real-controls.log.
# Exit status 77 (skipped) where Xvfb is missing or no display is free.
set -euo pipefail
cd "$(dirname "$0")/.."
exe="$(realpath "$1")"
build="$(dirname "$exe")/.."
logs="$build/test-logs"
mkdir -p "$logs"
command -v Xvfb >/dev/null || { echo "controls: no Xvfb, the test of the real controls is skipped"; exit 77; }
source scripts/xvfb.sh
source scripts/wine.sh
trap 'vsk_wine_stop; vsk_xvfb_stop' EXIT
vsk_xvfb_start "$logs/real-controls-xvfb.log" || { echo "controls: $VSK_XVFB_PROBLEM, skipped"; exit 77; }
# A prefix of its own: its desktop is on this display.
vsk_wine_start "$build/wine-prefix-controls" "$VSK_DISPLAY"
vsk_wine_fonts
status=0
timeout 600 "$VSK_WINE" "$exe" --gtest_filter='RealControls.*' --gtest_color=no >"$logs/real-controls.log" 2>&1 || status=$?
tr -d '\r' <"$logs/real-controls.log" | grep -E 'agree|differs|^\[  (PASSED|FAILED|SKIPPED) ' || true
if [ "$status" -ne 0 ]; then
    echo "controls: FAILED (exit $status); every case in $logs/real-controls.log"
    exit 1
fi
echo "controls: the diagnosis cuts where Wine's controls cut (every case in $logs/real-controls.log)"
