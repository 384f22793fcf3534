#!/usr/bin/env bash
# Times the single-file commands as a user runs them (the whole process: it
# reads its files, loads the language file, converts and writes its output)
# on one big generated form, beside GNU `sed -n p` copying the same text line
# by line in the same minutes, and then the whole run beside the minimal
# durable rewrite (scripts/bench_run.sh).
#
#   bash scripts/bench_programs.sh [REPEATS [COMPONENTS]]   (defaults: 5 runs each, 310000 components)
#
# Each figure is the best wall time of REPEATS runs; "peak" is the largest
# resident memory of the process (/usr/bin/time). The default form is about
# 50 MB as text and 28 MB as a form file; its language file translates every
# text of it (about 264,000 lines, 21 MB). VSK_BENCH_DIR sets the scratch
# folder (default: a folder under /tmp); VSK_BENCH_RUN_FORMS the forms of the
# run's tree (default 2000; 0 leaves the run out); VSK_BENCH_BEFORE another
# vsktrans (an older build) timed in the same rounds, for a before and after.
# Target: each command at most 1.5 times the line copy, the run at most 2
# times the minimal rewrite.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-5}
components=${2:-310000}
build=${VSK_BUILD_DIR:-build}
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-programs-$$}
runForms=${VSK_BENCH_RUN_FORMS:-2000}
before=${VSK_BENCH_BEFORE:-}

cmake -S . -B "$build" -DVSK_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j2 --target vsktrans vskbench >/dev/null
vsktrans=$build/cli/vsktrans
vskbench=$build/cli/vskbench

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
"$vskbench" make-big "$work/big.txt" "$work/VSKLANG.GER" "$components"
"$vsktrans" tobinary "$work/big.txt" "$work/big.dfm"
printf 'form file %d bytes\n' "$(stat -c %s "$work/big.dfm")"

# Best wall time (seconds) and the peak resident memory (MB) of that
# command over the rounds; its output goes to $work/out, made anew each time.
best() {  # command...
    local bestTime="" bestPeak="" t0 t1 t peak
    for ((i = 0; i < repeats; i++)); do
        rm -f "$work/out"
        sync
        t0=$(date +%s%N)
        /usr/bin/time -f %M -o "$work/peak" "$@" >"$work/stdout"
        t1=$(date +%s%N)
        t=$(((t1 - t0) / 1000))
        peak=$(tail -n 1 "$work/peak")
        if [ -z "$bestTime" ] || [ "$t" -lt "$bestTime" ]; then bestTime=$t; fi
        if [ -z "$bestPeak" ] || [ "$peak" -gt "$bestPeak" ]; then bestPeak=$peak; fi
    done
    echo "$bestTime $bestPeak"
}

# sed writes to stdout; the others name their output.
read -r copyT copyM < <(best sh -c 'sed -n p "$0" >"$1"' "$work/big.txt" "$work/out")
read -r trT trM < <(best "$vsktrans" translate-text "$work/VSKLANG.GER" "$work/big.txt" "$work/out")
: >"$work/EMPTY.GER"
read -r trEmptyT trEmptyM < <(best "$vsktrans" translate-text "$work/EMPTY.GER" "$work/big.txt" "$work/out")
read -r ttT ttM < <(best "$vsktrans" totext "$work/big.dfm" "$work/out")
read -r tbT tbM < <(best "$vsktrans" tobinary "$work/big.txt" "$work/out")
if [ -n "$before" ]; then
    read -r bTrT bTrM < <(best "$before" translate-text "$work/VSKLANG.GER" "$work/big.txt" "$work/out")
    read -r bTrEmptyT bTrEmptyM < <(best "$before" translate-text "$work/EMPTY.GER" "$work/big.txt" "$work/out")
    read -r bTtT bTtM < <(best "$before" totext "$work/big.dfm" "$work/out")
    read -r bTbT bTbM < <(best "$before" tobinary "$work/big.txt" "$work/out")
fi

mb() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1e6 }'; }
line() {  # name, microseconds, peak kB
    printf '  %-44s %8.0f ms  %5.2fx   peak %5.0f MB\n' "$1" "$(awk -v t="$2" 'BEGIN { print t / 1000 }')" \
        "$(awk -v t="$2" -v c="$copyT" 'BEGIN { print t / c }')" "$(awk -v k="$3" 'BEGIN { print k / 1024 }')"
}
printf 'best of %d runs; text form %s MB, form file %s MB, language file %s MB (%d lines):\n' "$repeats" \
    "$(mb "$(stat -c %s "$work/big.txt")")" "$(mb "$(stat -c %s "$work/big.dfm")")" \
    "$(mb "$(stat -c %s "$work/VSKLANG.GER")")" "$(wc -l <"$work/VSKLANG.GER")"
printf '  %-44s %11s  %5s (target <= 1.5x)\n' command time "/ line copy"
line "sed -n p big.txt" "$copyT" "$copyM"
line "vsktrans translate-text VSKLANG.GER big.txt" "$trT" "$trM"
line "  the same with an empty language file" "$trEmptyT" "$trEmptyM"
line "vsktrans totext big.dfm" "$ttT" "$ttM"
line "vsktrans tobinary big.txt" "$tbT" "$tbM"
if [ -n "$before" ]; then
    echo "the same commands of $before:"
    line "vsktrans translate-text VSKLANG.GER big.txt" "$bTrT" "$bTrM"
    line "  the same with an empty language file" "$bTrEmptyT" "$bTrEmptyM"
    line "vsktrans totext big.dfm" "$bTtT" "$bTtM"
    line "vsktrans tobinary big.txt" "$bTbT" "$bTbM"
fi

if [ "$runForms" -gt 0 ]; then
    rm -rf "$work"
    trap - EXIT
    bash scripts/bench_run.sh "$runForms" "$repeats"
fi
