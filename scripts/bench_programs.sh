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
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-programs-$$}
runForms=${VSK_BENCH_RUN_FORMS:-2000}
before=${VSK_BENCH_BEFORE:-}

source scripts/bench_build.sh

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
"$vskbench" make-big "$work/big.txt" "$work/VSKLANG.GER" "$components"
"$vsktrans" tobinary "$work/big.txt" "$work/big.dfm"
printf 'form file %d bytes\n' "$(stat -c %s "$work/big.dfm")"
# Crafted language files: 40,000 keys made to share one hash under the key
# hash's old fixed seed, and the big one with CR line ends only.
"$vskbench" make-flood "$work/FLOOD.GER" 40000 >/dev/null
sed 's/\r$//' "$work/VSKLANG.GER" | tr '\n' '\r' >"$work/CRONLY.GER"

# The commands, timed in turns round after round so that every one meets
# the same load; each one's output goes to $work/out, made anew each time.
: >"$work/EMPTY.GER"
# The language file's load alone: a form of one line to translate.
printf 'object F: TF\nend\n' >"$work/tiny.txt"
names=(copy translate translateEmpty totext tobinary load readLanguage flood crOnly)
[ -n "$before" ] && names+=(beforeTranslate beforeTranslateEmpty beforeTotext beforeTobinary beforeLoad beforeFlood beforeCrOnly)
command_of() {  # name -> runs it
    case $1 in
    copy) sed -n p "$work/big.txt" >"$work/out" ;;
    translate) "$vsktrans" translate-text "$work/VSKLANG.GER" "$work/big.txt" "$work/out" ;;
    translateEmpty) "$vsktrans" translate-text "$work/EMPTY.GER" "$work/big.txt" "$work/out" ;;
    totext) "$vsktrans" totext "$work/big.dfm" "$work/out" ;;
    tobinary) "$vsktrans" tobinary "$work/big.txt" "$work/out" ;;
    load) "$vsktrans" translate-text "$work/VSKLANG.GER" "$work/tiny.txt" "$work/out" ;;
    # Reading the language file into fresh memory, what loading it cannot beat.
    readLanguage) dd if="$work/VSKLANG.GER" of=/dev/null bs=64M status=none ;;
    beforeLoad) "$before" translate-text "$work/VSKLANG.GER" "$work/tiny.txt" "$work/out" ;;
    flood) "$vsktrans" translate-text "$work/FLOOD.GER" "$work/tiny.txt" "$work/out" ;;
    crOnly) "$vsktrans" translate-text "$work/CRONLY.GER" "$work/tiny.txt" "$work/out" ;;
    beforeFlood) "$before" translate-text "$work/FLOOD.GER" "$work/tiny.txt" "$work/out" ;;
    beforeCrOnly) "$before" translate-text "$work/CRONLY.GER" "$work/tiny.txt" "$work/out" ;;
    beforeTranslate) "$before" translate-text "$work/VSKLANG.GER" "$work/big.txt" "$work/out" ;;
    beforeTranslateEmpty) "$before" translate-text "$work/EMPTY.GER" "$work/big.txt" "$work/out" ;;
    beforeTotext) "$before" totext "$work/big.dfm" "$work/out" ;;
    beforeTobinary) "$before" tobinary "$work/big.txt" "$work/out" ;;
    esac
}
export -f command_of
export work vsktrans before
declare -A bestT bestM
for ((round = 0; round < repeats; round++)); do
    for name in "${names[@]}"; do
        rm -f "$work/out"
        sync
        t0=$(date +%s%N)
        /usr/bin/time -f %M -o "$work/peak" bash -c 'command_of "$0"' "$name" >/dev/null
        t1=$(date +%s%N)
        t=$(((t1 - t0) / 1000))
        peak=$(tail -n 1 "$work/peak")
        if [ -z "${bestT[$name]:-}" ] || [ "$t" -lt "${bestT[$name]}" ]; then bestT[$name]=$t; fi
        if [ -z "${bestM[$name]:-}" ] || [ "$peak" -gt "${bestM[$name]}" ]; then bestM[$name]=$peak; fi
    done
done
copyT=${bestT[copy]}

mb() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1e6 }'; }
line() {  # name, microseconds, peak kB
    printf '  %-44s %8.0f ms  %5.2fx   peak %5.0f MB\n' "$1" "$(awk -v t="$2" 'BEGIN { print t / 1000 }')" \
        "$(awk -v t="$2" -v c="$copyT" 'BEGIN { print t / c }')" "$(awk -v k="$3" 'BEGIN { print k / 1024 }')"
}
printf 'best of %d runs; text form %s MB, form file %s MB, language file %s MB (%d lines):\n' "$repeats" \
    "$(mb "$(stat -c %s "$work/big.txt")")" "$(mb "$(stat -c %s "$work/big.dfm")")" \
    "$(mb "$(stat -c %s "$work/VSKLANG.GER")")" "$(wc -l <"$work/VSKLANG.GER")"
printf '  %-44s %11s  %5s (target <= 1.5x)\n' command time "/ line copy"
show() { line "$1" "${bestT[$2]}" "${bestM[$2]}"; }
show "sed -n p big.txt" copy
show "vsktrans translate-text VSKLANG.GER big.txt" translate
show "  the same with an empty language file" translateEmpty
show "vsktrans totext big.dfm" totext
show "vsktrans tobinary big.txt" tobinary
echo "the language file alone:"
show "dd bs=64M (reads it into memory)" readLanguage
show "vsktrans translate-text, a one-line form" load
show "  40,000 keys made to share one hash" flood
show "  the big language file with CR line ends" crOnly
if [ -n "$before" ]; then
    echo "the same commands of $before:"
    show "vsktrans translate-text VSKLANG.GER big.txt" beforeTranslate
    show "  the same with an empty language file" beforeTranslateEmpty
    show "vsktrans totext big.dfm" beforeTotext
    show "vsktrans tobinary big.txt" beforeTobinary
    show "vsktrans translate-text, a one-line form" beforeLoad
    show "  40,000 keys made to share one hash" beforeFlood
    show "  the big language file with CR line ends" beforeCrOnly
fi

if [ "$runForms" -gt 0 ]; then
    rm -rf "$work"
    trap - EXIT
    bash scripts/bench_run.sh "$runForms" "$repeats"
fi
