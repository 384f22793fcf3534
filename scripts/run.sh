#!/usr/bin/env bash
# Installs what is missing, builds, and starts the utility in the demo Vesko
# folder that the build makes (build/demo/Vesko: demo forms in binary form,
# the ten language files, the utility beside them). Every build makes the
# folder anew, so every start finds the forms untranslated.
# Without a display the same translation runs with `vsktrans run`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build=build
demo="$build/demo/Vesko"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}"
    # The windows are built only where Qt is there already.
    ui=OFF
    dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q "install ok installed" && ui=ON
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=$ui
    cmake --build "$build" -j2 --target vsktrans vesko_demo
    echo
    echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset), so the window cannot be shown."
    echo "Running the same translation of $demo with vsktrans run instead:"
    echo
    "$build/cli/vsktrans" run "$demo/VSKLANG.DK" "$demo/"
    echo
    echo "The demo main form now reads:"
    # To a terminal vsktrans shows the form's texts in UTF-8; the file keeps
    # the form's own bytes (Windows-1252).
    text="$build/demo/MAINFORM.translated.txt"
    "$build/cli/vsktrans" totext "$demo/MAINFORM.DFM" "$text"
    "$build/cli/vsktrans" totext "$demo/MAINFORM.DFM" -
    echo
    echo "(The text form, in the form's code page, is in $text.)"
    exit 0
fi

vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON
cmake --build "$build" -j2
echo "Starting $demo/vsktranslator (choose a language, press \"Start translation\")"
exec "$demo/vsktranslator"
