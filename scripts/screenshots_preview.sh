#!/usr/bin/env bash
# Screenshots of `vsktrans preview` into docs/ (PNG): the corpus's real forms
# with their pseudo-translation (`template --pseudo`: every text a third
# longer, accented, in brackets), the page of the form with the most texts
# too wide, and the index; taken by headless Chromium.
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
echo "docs/preview-window.png ($page), docs/preview-index.png"
