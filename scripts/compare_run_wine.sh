#!/usr/bin/env bash
# Runs `vsktrans run` on Linux and `vsktrans.exe run` under Wine on two copies
# of the same installation tree (real corpus forms and generated ones, nested
# folders, names beyond ASCII, a folder named like a form file, hidden and
# linked folders) and compares the two results byte for byte; then the same
# with a read-only form that must stop both runs at the same file.
#
#   scripts/compare_run_wine.sh LINUX_VSKTRANS VSKTRANS_EXE [VSKBENCH]
#
# VSKBENCH (the Linux build's tree maker) defaults to the one beside
# LINUX_VSKTRANS. Uses the Wine set-up of scripts/wine.sh: the one started by
# scripts/test_windows.sh, or its own in build-mingw/wine-prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

linux_vsktrans="$(realpath "$1")"
windows_vsktrans="$(realpath "$2")"
vskbench="$(realpath "${3:-$(dirname "$1")/vskbench}")"
corpus="$root/../shared/corpus/binary"

source scripts/wine.sh
if [ -z "${VSK_WINE_RUNNING:-}" ]; then  # not started by scripts/test_windows.sh
    trap vsk_wine_stop EXIT
    vsk_wine_start "$(dirname "$windows_vsktrans")/../wine-prefix"
fi

work="$(dirname "$windows_vsktrans")/../compare-run"
rm -rf "$work"
mkdir -p "$work"
work="$(realpath "$work")"

# The Windows name of a Linux path: Wine's drive Z: is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
fail() {
    echo "compare: FAILED: $*"
    failures=$((failures + 1))
}

# ---- the tree -------------------------------------------------------------
pristine="$work/pristine"
language="$work/VSKLANG.TST"
if [ -d "$corpus" ]; then
    "$vskbench" make-tree "$pristine" "$language" 240 7 "$corpus"
else
    echo "compare: corpus not found at $corpus: the tree holds generated forms only"
    "$vskbench" make-tree "$pristine" "$language" 240 7
fi
mapfile -t some_forms < <(find "$pristine" -type f -iname '*.dfm' | sort | head -8)
if [ ${#some_forms[@]} -lt 8 ]; then
    echo "compare: the tree maker made too few forms" >&2
    exit 1
fi
# Names beyond ASCII, in folders beyond ASCII.
mkdir -p "$pristine/Übersetzung Перевод" "$pristine/日本語"
cp "${some_forms[0]}" "$pristine/Übersetzung Перевод/Форма.DFM"
cp "${some_forms[1]}" "$pristine/Übersetzung Перевод/naïve café.dfm"
cp "${some_forms[2]}" "$pristine/日本語/窗体.Dfm"
# A folder named like a form file: walked once, not twice.
mkdir -p "$pristine/Data.DFM"
cp "${some_forms[3]}" "$pristine/Data.DFM/Inner.DFM"
# A hidden folder and a linked one are passed over; their forms stay as they are.
mkdir -p "$pristine/.hidden" "$work/outside"
cp "${some_forms[4]}" "$pristine/.hidden/Hidden.DFM"
cp "${some_forms[5]}" "$work/outside/Outside.DFM"
ln -s ../../outside "$pristine/Data.DFM/linked"
# (A linked form file is left out: Wine shows a Linux link to a file as a
# plain file, which no Windows program can tell apart.)

run_both() {  # NAME [TREE]: runs both on fresh copies of TREE named NAME-linux, NAME-wine
    local name="$1" tree="${2:-$pristine}"
    rm -rf "$work/$name-linux" "$work/$name-wine"
    cp -a "$tree" "$work/$name-linux"
    cp -a "$tree" "$work/$name-wine"
    linux_status=0 wine_status=0
    "$linux_vsktrans" run "$language" "$work/$name-linux" \
        >"$work/$name-linux.out" 2>"$work/$name-linux.err" || linux_status=$?
    (cd "$work" && vsk_wine "$windows_vsktrans" run "$(windows_path "$language")" \
        "$(windows_path "$work/$name-wine")" >"$work/$name-wine.out" 2>"$work/$name-wine.err") || wine_status=$?
    # The same report, once paths and line ends are spelt alike.
    tr -d '\r' <"$work/$name-wine.out" | sed -e 's|\\|/|g' -e "s|^\(Form file: \)Z:$work/$name-wine|\1$work/$name-linux|" \
        -e "s|^\(Language file: \)Z:|\1|" -e 's/ in [0-9.]* s$/ in (time)/' >"$work/$name-wine.out.cmp"
    sed -e 's/ in [0-9.]* s$/ in (time)/' "$work/$name-linux.out" >"$work/$name-linux.out.cmp"
    tr -d '\r' <"$work/$name-wine.err" | sed -e 's|\\|/|g' -e "s|Z:$work/$name-wine|$work/$name-linux|g" \
        >"$work/$name-wine.err.cmp"
}

compare_trees() {  # NAME
    local name="$1"
    if ! diff -r --no-dereference "$work/$name-linux" "$work/$name-wine" >"$work/$name.diff" 2>&1; then
        fail "$name: the trees differ after the two runs:"
        head -20 "$work/$name.diff"
    fi
    # Siblings come in the order each system lists them, which differs:
    # the same lines are compared, each folder's forms first being checked
    # on Linux by the engine's own tests.
    if ! diff <(sort "$work/$name-linux.out.cmp") <(sort "$work/$name-wine.out.cmp") >"$work/$name.out.diff"; then
        fail "$name: the two runs reported differently:"
        head -20 "$work/$name.out.diff"
    fi
    if ! diff "$work/$name-linux.err" "$work/$name-wine.err.cmp" >"$work/$name.err.diff"; then
        fail "$name: the two runs' messages differ:"
        cat "$work/$name.err.diff"
    fi
}

# ---- a complete run ---------------------------------------------------------
run_both complete
[ "$linux_status" -eq 0 ] || fail "complete: vsktrans run on Linux exited $linux_status: $(cat "$work/complete-linux.err")"
[ "$wine_status" -eq 0 ] || fail "complete: vsktrans.exe run under Wine exited $wine_status: $(tr -d '\r' <"$work/complete-wine.err")"
compare_trees complete
changed=0 total=0
while IFS= read -r -d '' form; do
    total=$((total + 1))
    cmp -s "$form" "$work/complete-linux/${form#"$pristine/"}" || changed=$((changed + 1))
done < <(find "$pristine" -type f -iname '*.dfm' -print0)
forms=$(grep -c '^Form file: ' "$work/complete-linux.out" || true)
[ "$changed" -gt $((total / 2)) ] || fail "complete: only $changed of $total forms were changed"
for name in "Übersetzung Перевод/Форма.DFM" "日本語/窗体.Dfm" "Data.DFM/Inner.DFM"; do
    cmp -s "$pristine/$name" "$work/complete-wine/$name" && fail "complete: $name was not translated under Wine"
done
[ "$(grep -c 'Data.DFM/Inner.DFM' "$work/complete-wine.out.cmp")" -eq 1 ] || fail "complete: Data.DFM/Inner.DFM not walked exactly once"
for name in ".hidden/Hidden.DFM"; do
    cmp -s "$pristine/$name" "$work/complete-wine/$name" || fail "complete: the hidden $name was changed"
done
cmp -s "${some_forms[5]}" "$work/outside/Outside.DFM" || fail "complete: the form behind a linked folder was changed"
echo "compare: complete run: $forms form files visited, $changed of $total changed, Linux and Wine results identical: $([ "$failures" -eq 0 ] && echo yes || echo no)"

# ---- a run stopped by a read-only form --------------------------------------
# One form and one subfolder a level, so that both systems walk it in the same
# order: the top form is translated, the read-only one below stops the run,
# the one below that is not reached. Wine shows a Linux file without write
# permission as read-only, as Windows shows its attribute.
small="$work/small"
mkdir -p "$small/Sub/Deeper"
cp "${some_forms[0]}" "$small/First.DFM"
cp "${some_forms[1]}" "$small/Sub/ReadOnly.DFM"
cp "${some_forms[2]}" "$small/Sub/Deeper/Later.DFM"
chmod a-w "$small/Sub/ReadOnly.DFM"
before=$failures
run_both readonly "$small"
[ "$linux_status" -eq 1 ] || fail "readonly: vsktrans run on Linux exited $linux_status"
[ "$wine_status" -eq 1 ] || fail "readonly: vsktrans.exe run under Wine exited $wine_status"
grep -qxF "Cannot create file $work/readonly-linux/Sub/ReadOnly.DFM: read-only." "$work/readonly-linux.err" ||
    fail "readonly: Linux said: $(cat "$work/readonly-linux.err")"
cmp -s "$small/First.DFM" "$work/readonly-wine/First.DFM" && fail "readonly: the form before was not translated"
cmp -s "$small/Sub/ReadOnly.DFM" "$work/readonly-wine/Sub/ReadOnly.DFM" || fail "readonly: the read-only form changed"
cmp -s "$small/Sub/Deeper/Later.DFM" "$work/readonly-wine/Sub/Deeper/Later.DFM" || fail "readonly: a later form changed"
compare_trees readonly
echo "compare: run stopped by a read-only form: same message, same trees: $([ "$failures" -eq "$before" ] && echo yes || echo no)"

chmod -R u+w "$work"
if [ "$failures" -ne 0 ]; then
    echo "compare: $failures difference(s); the trees and reports are kept in $work"
    exit 1
fi
rm -rf "$work"
echo "compare: vsktrans.exe under Wine and vsktrans on Linux gave the same results"
