#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the utility on the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}"

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target vsktrans

out="$build/demo/MAINFORM.translated.txt"
mkdir -p "$build/demo"
"$build/cli/vsktrans" translate-text demo/VSKLANG.DK demo/MAINFORM.txt "$out"
echo "Translated demo form written to $out:"
cat "$out"
