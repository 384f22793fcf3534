#!/usr/bin/env bash
# Measures `vsktrans run` on a generated installation tree and compares it, in
# the same session and on the same disk, with `cp -r` of the tree and with the
# minimal safe in-place rewrite of the same files (read, write beside, flush,
# rename: `vskbench rewrite`). Each one works on a fresh copy of the tree.
# `vsktrans check` (the same run, changing nothing) and `vsktrans template`
# are timed on the same tree in the same rounds, and `vsktrans preview` (a
# page per form written to a folder beside the tree) against check: target at
# most 5 times check. The preview's peak memory is taken on the full tree and
# on a tenth of it beside check's: pages are dropped as they are written, so
# it grows only as check's report does.
#
#   bash scripts/bench_run.sh [FORMS [REPEATS]]      (defaults: 2000 forms, 3 rounds)
#
# VSK_BENCH_DIR sets the scratch folder (default: a folder under /tmp, on
# disk; the figures depend on the disk's flush time); VSK_BENCH_BEFORE another
# vsktrans (an older build) whose run is timed in the same rounds. Target: the run takes at
# most 2 times the minimal rewrite.
set -euo pipefail
cd "$(dirname "$0")/.."
forms=${1:-2000}
repeats=${2:-3}
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-$$}
corpus=${VSK_SHARED_DIR:-$PWD/../shared}/corpus/binary
before=${VSK_BENCH_BEFORE:-}

source scripts/bench_build.sh

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
[ -d "$corpus" ] || { echo "note: no corpus at $corpus; generated forms only"; corpus=""; }
"$vskbench" make-tree "$work/tree" "$work/VSKLANG.BEN" "$forms" 1 $corpus

now() { date +%s.%N; }
# Seconds one command takes on a fresh copy; the copy is written out first so
# that no command pays for another's dirty pages.
timed() {  # name, command...
    rm -rf "$work/copy"
    if [ "$1" != cp ]; then cp -r "$work/tree" "$work/copy"; fi
    sync
    local t0 t1
    t0=$(now)
    shift
    "$@" >/dev/null
    sync
    t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

declare -a cps rewrites runs checks templates befores previews
for ((i = 0; i < repeats; i++)); do
    cps+=("$(timed cp cp -r "$work/tree" "$work/copy")")
    rewrites+=("$(timed rewrite "$vskbench" rewrite "$work/copy")")
    runs+=("$(timed run "$vsktrans" run "$work/VSKLANG.BEN" "$work/copy")")
    # check exits 1 when a form would stop the run; the timing counts either way.
    checks+=("$(timed check sh -c '"$0" check "$1" "$2" || [ $? -eq 1 ]' "$vsktrans" "$work/VSKLANG.BEN" "$work/copy")")
    templates+=("$(timed template "$vsktrans" template "$work/copy")")
    rm -rf "$work/site"
    previews+=("$(timed preview "$vsktrans" preview "$work/VSKLANG.BEN" "$work/copy" "$work/site")")
    if [ -n "$before" ]; then
        befores+=("$(timed run "$before" run "$work/VSKLANG.BEN" "$work/copy")")
        printf 'round %d: run of %s %.3f s\n' $((i + 1)) "$before" "${befores[i]}"
    fi
    printf 'round %d: cp -r %.3f s, minimal rewrite %.3f s, vsktrans run %.3f s, check %.3f s, template %.3f s, preview %.3f s\n' \
        $((i + 1)) "${cps[i]}" "${rewrites[i]}" "${runs[i]}" "${checks[i]}" "${templates[i]}" "${previews[i]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cp_m=$(median "${cps[@]}")
rw_m=$(median "${rewrites[@]}")
run_m=$(median "${runs[@]}")
check_m=$(median "${checks[@]}")
template_m=$(median "${templates[@]}")
preview_m=$(median "${previews[@]}")
printf 'median of %d rounds, %d form files:\n' "$repeats" "$forms"
printf '  vsktrans run      %8.3f s\n  cp -r             %8.3f s   run / cp -r            = %6.1f\n' "$run_m" "$cp_m" "$(awk -v a="$run_m" -v b="$cp_m" 'BEGIN { print a / b }')"
printf '  minimal rewrite   %8.3f s   run / minimal rewrite  = %6.2f   (target <= 2)\n' "$rw_m" "$(awk -v a="$run_m" -v b="$rw_m" 'BEGIN { print a / b }')"
if [ -n "$before" ]; then
    before_m=$(median "${befores[@]}")
    printf '  run of the older  %8.3f s   its run / minimal rewrite = %6.2f\n' "$before_m" "$(awk -v a="$before_m" -v b="$rw_m" 'BEGIN { print a / b }')"
fi
printf '  vsktrans check    %8.3f s   check / run            = %6.2f\n' "$check_m" "$(awk -v a="$check_m" -v b="$run_m" 'BEGIN { print a / b }')"
printf '  vsktrans template %8.3f s   template / run         = %6.2f\n' "$template_m" "$(awk -v a="$template_m" -v b="$run_m" 'BEGIN { print a / b }')"
printf '  vsktrans preview  %8.3f s   preview / check        = %6.2f   (target <= 5)\n' "$preview_m" "$(awk -v a="$preview_m" -v b="$check_m" 'BEGIN { print a / b }')"
# Peak memory of the preview over the whole tree and over the forms of a
# tenth of it (the first folders the generator made).
if [ -x /usr/bin/time ]; then
    peak() {  # command, folder
        rm -rf "$work/site"
        local out=()
        [ "$1" = preview ] && out=("$work/site")
        /usr/bin/time -f %M -o "$work/peak" "$vsktrans" "$1" "$work/VSKLANG.BEN" "$2" "${out[@]}" >/dev/null 2>&1 || true
        tail -n 1 "$work/peak"
    }
    mkdir -p "$work/tenth"
    mapfile -t all_forms < <(find "$work/tree" -type f -iname '*.dfm' | sort)
    for ((k = 0; k < forms / 10 && k < ${#all_forms[@]}; k++)); do
        cp "${all_forms[k]}" "$work/tenth/$k.DFM"
    done
    # Check keeps a short record per form (its report) as the preview does;
    # the preview's pages are written and dropped one by one.
    for command in preview check; do
        printf '  %-8s peak memory: %6d kB for %d forms, %6d kB for %d forms\n' "$command" \
            "$(peak $command "$work/tree")" "$forms" "$(peak $command "$work/tenth")" $((forms / 10))
    done
fi
