#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, the
# windows' tests included (offscreen, and in Xvfb driven by xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" \
    "${VSK_PAGE_PACKAGES[@]}"

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The engine and vsktrans cross-built for Windows and tested under Wine, with
# a run of vsktrans.exe compared to one of the Linux build above
# (scripts/test_windows.sh; VSK_SKIP_WINDOWS=1 leaves it out of a local run).
if [ "${VSK_SKIP_WINDOWS:-0}" != 1 ]; then
    VSK_LINUX_VSKTRANS="$build/cli/vsktrans" bash scripts/test_windows.sh
fi
