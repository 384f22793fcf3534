#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, the
# windows' tests included (offscreen, and in Xvfb driven by xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}"

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2
