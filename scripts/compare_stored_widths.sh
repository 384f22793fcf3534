#!/usr/bin/env bash
# The widths the real forms of ../shared/corpus store for their AutoSize
# labels (what the designer's Windows measured when the form was saved)
# against the widths measured here, per font and size:
#
#   scripts/compare_stored_widths.sh [BUILD_DIR]
#
# prints the agreement per font and writes every label (form, label, font,
# code page, stored, measured, text in its code page) to
# BUILD_DIR/stored-widths.tsv. The same comparison runs as the test
# StoredWidths.RealFormsLabelsMeasureAsWideAsTheirDesignersWindowsStoredThem.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
tests="$build/preview/preview_tests"
[ -x "$tests" ] || { echo "stored widths: build $tests first (cmake --build $build --target preview_tests)" >&2; exit 1; }
out="$build/stored-widths.tsv"
VSK_STORED_WIDTHS_ALL=1 "$tests" --gtest_filter='StoredWidths.RealForms*' --gtest_color=no >"$build/stored-widths.log" 2>&1 ||
    { cat "$build/stored-widths.log"; exit 1; }
grep -a '^label' "$build/stored-widths.log" | cut -f2- >"$out"
sed -n '/^font\tlabels/,/^\[/p' "$build/stored-widths.log" | grep -v '^\[' | column -t -s $'\t'
echo "stored widths: every label in $out"
