#!/usr/bin/env bash
# Screenshots of `vsktrans preview` into docs/ (PNG): the corpus's real forms
# with their pseudo-translation (`template --pseudo`: every text longer,
# as translations grow, accented, in brackets), the page of the form with the most texts
# too wide, and the index; and the demo's main window in German, as a first
# preview shows it; taken by headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_PAGE_PACKAGES[@]}"
source scripts/bench_build.sh
corpus=${VSK_SHARED_DIR:-$PWD/../shared}/corpus/binary

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/inst"
cp "$corpus"/* "$work/inst/"
chmod -R u+w "$work/inst"
"$vsktrans" template --pseudo "$work/inst" >"$work/VSKLANG.GER"
"$vsktrans" preview "$work/VSKLANG.GER" "$work/inst" "$work/site" || true
page=$(grep -m 1 -o 'href="forms/[^"]*"' "$work/site/index.html" | cut -d'"' -f2)
shot() {  # page, size, out
    local said
    said=$(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="$2" \
        --virtual-time-budget=3000 --screenshot="$3" "file://$1" 2>&1)
    [[ $said == *"bytes written"* ]] || { echo "$said" >&2; return 1; }
}
shot "$work/site/$page" 1080,600 docs/preview-window.png
shot "$work/site/index.html" 1080,600 docs/preview-index.png
# The demo's forms from their text form, as the build's demo folder holds them.
mkdir -p "$work/vesko/Dialogs"
"$vsktrans" tobinary demo/MAINFORM.txt "$work/vesko/MAINFORM.DFM"
"$vsktrans" tobinary demo/ABOUTBOX.txt "$work/vesko/Dialogs/ABOUTBOX.DFM"
"$vsktrans" preview demo/VSKLANG.GER "$work/vesko" "$work/demo-site" >/dev/null
shot "$work/demo-site/forms/00001-MAINFORM.DFM.html" 1000,520 docs/preview-demo.png
echo "docs/preview-window.png ($page), docs/preview-index.png, docs/preview-demo.png"
