#!/usr/bin/env bash
# Measures the table of texts, fonts and sizes preview/testdata/text_widths.tsv
# with `vsktrans measure-text` on Linux (FreeType over the font files) and with
# `vsktrans.exe measure-text` under Wine (GDI), with the same font files, and
# compares the widths, which must agree within one pixel, and the fonts' cell
# height, ascent and internal leading, which must be equal.
#
#   scripts/compare_measure_wine.sh LINUX_VSKTRANS VSKTRANS_EXE
#
# The fonts under Wine: the same files, copied into the Fonts folder of a Wine
# prefix of its own (build-mingw/wine-prefix-fonts): Wine's MS Sans Serif
# (sserife.fon, sserifee.fon, sserifer.fon) and Tahoma from Debian's
# fonts-wine; Liberation Sans, Serif and Mono, which Wine reads from the
# system's fonts, stand in for Arial, Times New Roman and Courier New through
# Wine's font replacements. Each code page's texts are measured by a Wine
# whose system code page is that one (its locale), as Vesko runs on a
# Hungarian or Russian Windows: that is what picks MS Sans Serif's file.
# A case where Wine draws the font with another family than FreeType does (a
# file missing from the prefix, say) is listed, not failed: it compares two
# fonts. Exit status 0 when every other case agrees.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

linux_vsktrans="$(realpath "$1")"
windows_vsktrans="$(realpath "$2")"
table="$root/preview/testdata/text_widths.tsv"
work="$(dirname "$windows_vsktrans")/../compare-measure"
rm -rf "$work"
mkdir -p "$work"
work="$(realpath "$work")"

"$linux_vsktrans" measure-text "$table" >"$work/linux.txt"

source scripts/wine.sh
# A prefix of its own: the fonts and replacements below must not change what
# the other Wine tests and screenshots see.
prefix="$(dirname "$windows_vsktrans")/../wine-prefix-fonts"
trap vsk_wine_stop EXIT
vsk_wine_start "$prefix"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in sserife.fon sserifee.fon sserifer.fon tahoma.ttf tahomabd.ttf; do
    cp /usr/share/wine/fonts/$f "$fonts/"
done
for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono" \
    "Arial Narrow=Liberation Sans Narrow"; do
    "$VSK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f \
        </dev/null >/dev/null 2>&1
done
# The new font files are taken in when Wine starts anew.
vsk_wine_stop
vsk_wine_start "$prefix"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

: >"$work/wine.txt"
for pair in 1252=C.UTF-8 1250=hu_HU.UTF-8 1251=ru_RU.UTF-8; do
    cp="${pair%%=*}" locale="${pair#*=}"
    # The cases of this code page; the others become comments, so that the
    # line numbers stay those of the table.
    awk -F'\t' -v cp="$cp" '/^#/ || $0 == "" || $4 == cp { print; next } { print "#" }' "$table" >"$work/table-$cp.tsv"
    LC_ALL="$locale" "$VSK_WINE" "$windows_vsktrans" measure-text "$(windows_path "$work/table-$cp.tsv")" \
        </dev/null >>"$work/wine.txt" 2>"$work/wine-$cp.err" || {
        echo "measure: vsktrans.exe measure-text failed under Wine for code page $cp:" >&2
        cat "$work/wine-$cp.err" >&2
        exit 1
    }
done
vsk_wine_stop
tr -d '\r' <"$work/wine.txt" | sort -n >"$work/wine-sorted.txt"

# line, Linux width and face, Wine width and face, and the case itself. The
# lines of measure-text: line, width, cell height, ascent, internal leading, face.
awk -F'\t' -v OFS='\t' '
    FILENAME == ARGV[1] { if ($0 !~ /^#/ && $0 != "") case_of[FNR] = $1 " " $2 " " $3 " cp" $4 " \"" $5 "\""; next }
    FILENAME == ARGV[2] { lw[$1] = $2; lm[$1] = $3 "/" $4 "/" $5; lf[$1] = $6; next }
    { ww[$1] = $2; wm[$1] = $3 "/" $4 "/" $5; wf[$1] = $6 }
    END {
        for (n in case_of) {
            if (!(n in lw) || !(n in ww)) { print "missing", n, "", "", case_of[n]; continue }
            d = lw[n] - ww[n]; if (d < 0) d = -d
            # The family each measured with: "NAME -> FAMILY (file) [notes]".
            split(lf[n], a, " -> "); lfam = a[2]; sub(/ [(\[].*/, "", lfam); asked = a[1]
            split(wf[n], b, " -> "); wfam = b[2]; sub(/ [(\[].*/, "", wfam)
            same = (wfam == lfam || wfam == asked)
            # Wine measures the outlines of Tahoma where its file also draws
            # the size; here the drawn bitmaps measure it, as the hinted
            # widths of the Tahoma of Windows do: listed, not failed.
            drawn = lf[n] ~ /drawn size/
            kind = !same ? (d <= 1 && lm[n] == wm[n] ? "exact" : "otherfont") \
                 : d > 1 && drawn && lm[n] == wm[n] ? "drawnsize" \
                 : d > 1 ? "DIFFER" : lm[n] != wm[n] ? "METRICS" : d == 0 ? "exact" : "within1"
            print kind, n, lw[n] " " lm[n], ww[n] " " wm[n], case_of[n], lf[n], wf[n]
        }
    }' "$table" "$work/linux.txt" "$work/wine-sorted.txt" | sort -t$'\t' -k2,2n >"$work/compared.txt"

total=$(wc -l <"$work/compared.txt")
count() { awk -F'\t' -v k="$1" '$1 == k' "$work/compared.txt" | wc -l; }
exact=$(count exact) within=$(count within1) other=$(count otherfont) differ=$(count DIFFER) metrics=$(count METRICS)
missing=$(count missing) drawnsize=$(count drawnsize)
echo "measure: $total cases: $exact equal, $within within one pixel, $differ widths differ, $metrics font heights" \
    "differ, $other drawn by Wine with another font, $drawnsize measured here by the font's drawn size" \
    "(Wine: its outlines), $missing missing"
if [ "$drawnsize" -gt 0 ]; then
    echo "measure: measured by the drawn bitmaps of the size here, by the outlines under Wine (line, Linux, Wine, case):"
    awk -F'\t' '$1 == "drawnsize" { printf "    %s\t%s\t%s\t%s\n", $2, $3, $4, $5 }' "$work/compared.txt" | head -20
fi
if [ "$other" -gt 0 ]; then
    echo "measure: Wine draws these with another font than FreeType (line, Linux, Wine: width height/ascent/leading, case):"
    awk -F'\t' '$1 == "otherfont" { printf "    %s\t%s\t%s\t%s\t%s | %s\n", $2, $3, $4, $5, $6, $7 }' "$work/compared.txt" | head -40
fi
if [ "$differ" -gt 0 ] || [ "$metrics" -gt 0 ] || [ "$missing" -gt 0 ]; then
    echo "measure: FAILED: widths more than a pixel apart, or font heights apart (line, Linux, Wine: width" \
        "height/ascent/leading, case, faces):"
    awk -F'\t' '$1 == "DIFFER" || $1 == "METRICS" || $1 == "missing" { printf "    %s\t%s\t%s\t%s\t%s | %s\n", $2, $3, $4, $5, $6, $7 }' \
        "$work/compared.txt"
    exit 1
fi
echo "measure: Linux and Wine agree (widths within one pixel, font heights equal) on every case measured with the same font"
