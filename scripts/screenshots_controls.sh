#!/usr/bin/env bash
# Pictures for the translators' guide (docs/translators.md): three hand-made
# forms (docs/forms: a page control, a notebook, bit buttons) translated with
# docs/forms/VSKLANG.GER, as the preview draws them (headless Chromium) and as the same windows made
# of real controls look under Wine (vsk_form_window.exe in Xvfb):
#   docs/controls-NAME-preview.png, docs/controls-NAME-wine.png
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_WINDOWS_PACKAGES[@]}" "${VSK_DESKTOP_PACKAGES[@]}" \
    "${VSK_PAGE_PACKAGES[@]}" imagemagick
source scripts/xvfb.sh
source scripts/wine.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j3 --target vsktrans >/dev/null
mingw="${VSK_WINDOWS_BUILD:-build-mingw}"
cmake -S . -B "$mingw" --toolchain "$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON -DVSK_UI_TOOLKIT=Win32 -DVSK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$mingw" -j3 --target vsk_form_window >/dev/null
vsktrans=build/cli/vsktrans

work=$(mktemp -d)
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    vsk_wine_stop
    vsk_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/inst"
for form in PAGES NOTEBOOK BITBUTTONS; do
    "$vsktrans" tobinary "docs/forms/$form.txt" "$work/inst/$form.DFM"
    "$vsktrans" translate-text docs/forms/VSKLANG.GER "docs/forms/$form.txt" "$work/$form-translated.txt"
done
"$vsktrans" preview docs/forms/VSKLANG.GER "$work/inst" "$work/site" >/dev/null || true

vsk_xvfb_start /dev/null || { echo "$VSK_XVFB_PROBLEM" >&2; exit 1; }
vsk_wine_start "$(realpath "$mingw")/wine-prefix-controls" "$VSK_DISPLAY"
vsk_wine_fonts
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
for form in PAGES NOTEBOOK BITBUTTONS; do
    name=$(echo "$form" | tr 'A-Z' 'a-z')
    page=$(ls "$work/site/forms/"*"$form"*.html | head -1)
    said=$(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=780,470 \
        --virtual-time-budget=3000 --screenshot="docs/controls-$name-preview.png" "file://$page" 2>&1)
    [[ $said == *"bytes written"* ]] || { echo "$said" >&2; exit 1; }
    "$VSK_WINE" "$mingw/ui/win32/vsk_form_window.exe" "$(windows_path "$work/$form-translated.txt")" \
        >/dev/null 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 1 400); do
        window=$(xdotool search --onlyvisible --name '^vsk-form$' 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "no window for $form" >&2; exit 1; }
    xdotool mousemove 0 0
    sleep 1
    import -window "$window" "docs/controls-$name-wine.png"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    echo "docs/controls-$name-preview.png docs/controls-$name-wine.png"
done
