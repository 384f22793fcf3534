#!/usr/bin/env bash
# Runs `vsktrans preview` on forms with a page control of a growing number of
# tab sheets (each with a check box whose caption the language file
# translates) and prints, per size, the form's size, the page's size, the
# time and the peak memory: a page and the memory must grow in proportion to
# the form (target: bytes of page and of memory per sheet at the largest at
# most 2 times those at the smallest).
#
#   bash scripts/bench_preview_sheets.sh [SHEETS...]   (default: 500 1000 2000 4000 8000)
#
# VSK_BENCH_DIR sets the scratch folder (default: a folder under /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(500 1000 2000 4000 8000)
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-sheets-$$}

source scripts/deps.sh
vsk_ensure_packages "${VSK_BENCH_PACKAGES[@]}"
source scripts/bench_build.sh
vsktrans=$(realpath "$vsktrans")

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
printf '%7s %10s %12s %9s %10s %12s %12s\n' sheets form page time peak page/sheet peak/sheet
for n in "${sizes[@]}"; do
    rm -rf "$work/forms" "$work/out"
    mkdir -p "$work/forms"
    awk -v n="$n" 'BEGIN {
        printf "object Form1: TForm1\r\n  ClientWidth = 400\r\n  ClientHeight = 300\r\n"
        printf "  object Pages: TPageControl\r\n    Left = 0\r\n    Top = 0\r\n    Width = 400\r\n    Height = 300\r\n"
        printf "    ActivePage = Sheet1\r\n"
        for (i = 1; i <= n; i++) {
            printf "    object Sheet%d: TTabSheet\r\n      Caption = %cPage %d%c\r\n", i, 39, i, 39
            printf "      object Box%d: TCheckBox\r\n        Left = 8\r\n        Top = 8\r\n        Width = 97\r\n", i
            printf "        Height = 17\r\n        Caption = %cOption %d%c\r\n      end\r\n    end\r\n", 39, i, 39
        }
        printf "  end\r\nend\r\n"
    }' >"$work/form.txt"
    awk -v n="$n" 'BEGIN {
        printf "[Form1]\r\n"
        for (i = 1; i <= n; i++) printf "Box%d.Caption=Eine Einstellung %d\r\nSheet%d.Caption=Seite %d\r\n", i, i, i, i
    }' >"$work/VSKLANG.BEN"
    "$vsktrans" tobinary "$work/form.txt" "$work/forms/FORM1.DFM" >/dev/null
    t0=$(now)
    /usr/bin/time -f '%M' -o "$work/peak" "$vsktrans" preview "$work/VSKLANG.BEN" "$work/forms" "$work/out" >/dev/null
    t1=$(now)
    form=$(stat -c %s "$work/forms/FORM1.DFM")
    page=$(find "$work/out/forms" -name '*.html' -printf '%s\n' | sort -n | tail -n 1)
    peak=$(($(cat "$work/peak") * 1024))
    printf '%7d %10d %12d %8.2fs %9dK %12d %12d\n' "$n" "$form" "$page" \
        "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "$((peak / 1024))" "$((page / n))" "$((peak / n))"
done
