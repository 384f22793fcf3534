#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, the
# windows' tests included (offscreen, and in Xvfb driven by xdotool), then
# all of them again in a build with the sanitizers; then
# makes the release (scripts/release.sh) and tests what a user takes: the
# Debian package installed, used and removed, the Windows zip under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" \
    "${VSK_RELEASE_PACKAGES[@]}" "${VSK_PAGE_PACKAGES[@]}" "${VSK_TRANSLATOR_PACKAGES[@]}"

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The Linux tests a second time, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test_sanitize.sh): any report fails.
bash scripts/test_sanitize.sh

# The release files in dist/ (VSK_SKIP_WINDOWS=1: the Debian package alone),
# and the package as a user takes it (skipped, with the reason, without root).
bash scripts/release.sh
deb_status=0
VSK_LINUX_VSKTRANS="$build/cli/vsktrans" bash scripts/test_release_deb.sh || deb_status=$?
if [ "$deb_status" -ne 0 ] && [ "$deb_status" -ne 77 ]; then exit 1; fi

# The engine and vsktrans cross-built for Windows and tested under Wine, with
# a run of vsktrans.exe compared to one of the Linux build above, and the zip
# of dist/ used there (scripts/test_windows.sh; VSK_SKIP_WINDOWS=1 leaves it
# out of a local run).
if [ "${VSK_SKIP_WINDOWS:-0}" != 1 ]; then
    VSK_LINUX_VSKTRANS="$build/cli/vsktrans" VSK_RELEASE_ZIP="$(ls dist/vesko-translator-*-windows-x64.zip)" \
        bash scripts/test_windows.sh
fi
