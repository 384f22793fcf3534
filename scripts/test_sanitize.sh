#!/usr/bin/env bash
# Builds the Linux programs and tests in build-sanitize/ with
# -fsanitize=address,undefined -fno-sanitize-recover=undefined (no
# benchmarks) and runs every test there. Fails on a failing test and on any
# sanitizer report, also one of a program that a test started and whose
# output or status the test does not look at: every report goes into a file
# of build-sanitize/sanitizer-reports/, and any file there fails the run.
#   VSK_JOBS (default 2): parallel build and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" \
    "${VSK_PAGE_PACKAGES[@]}"

build=build-sanitize
jobs=${VSK_JOBS:-2}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON -DVSK_SANITIZE=ON \
    -DVSK_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Added to the settings compiled into the programs (cmake/sanitizer_defaults.cpp).
export ASAN_OPTIONS="log_path=$reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="log_path=$reports/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=$?

if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "== sanitizer report $report"
        cat "$report"
    done
    echo "FAIL: the sanitizers reported faults (above)"
    exit 1
fi
exit "$status"
