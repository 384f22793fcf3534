#!/usr/bin/env bash
# Times `vsktrans run` on chains of folders of growing depth, one form at the
# bottom (the deepest ones past the system's path length limit), and prints
# the time per folder at each depth: a run must take time in proportion to
# the depth (target: the time per folder at the deepest at most 2 times the
# one at the shallowest).
#
#   bash scripts/bench_deep_tree.sh [DEPTHS...]      (default: 500 1000 2000 4000 8000)
#
# VSK_BENCH_DIR sets the scratch folder (default: a folder under /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(500 1000 2000 4000 8000)
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-deep-$$}
corpus=${VSK_SHARED_DIR:-$PWD/../shared}/corpus/binary

source scripts/bench_build.sh
vsktrans=$(realpath "$vsktrans")

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
"$vskbench" make-tree "$work/forms" "$work/VSKLANG.BEN" 1 1 >/dev/null
form=$(find "$work/forms" -iname '*.dfm' | head -n 1)

now() { date +%s.%N; }
first=""
for depth in "${depths[@]}"; do
    "$vskbench" make-chain "$work/tree" "$depth" "$form"
    t0=$(now)
    "$vsktrans" run "$work/VSKLANG.BEN" "$work/tree" >/dev/null
    t1=$(now)
    rm -rf "$work/tree"
    per=$(awk -v a="$t0" -v b="$t1" -v d="$depth" 'BEGIN { print (b - a) / d * 1e6 }')
    [ -n "$first" ] || first=$per
    printf 'depth %6d: %8.3f s, %7.1f us per folder (%.2f times the first)\n' "$depth" \
        "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "$per" "$(awk -v a="$per" -v b="$first" 'BEGIN { print a / b }')"
done
