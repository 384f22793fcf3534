#!/usr/bin/env bash
# Builds one libFuzzer target (clang, address and undefined-behaviour
# sanitizers, in build-fuzz/), seeds it from the real forms of
# ../shared/corpus/ and the inputs that once found faults, and runs it:
#
#     bash scripts/fuzz.sh TARGET SECONDS
#
# TARGET: form_file_to_text_fuzz, text_to_form_file_fuzz,
# form_text_translator_fuzz, language_file_fuzz, preview_form_reader_fuzz,
# preview_form_fuzz.
# At the end it prints the executions, the coverage (edges, features) and the
# findings: each input that broke a property or crashed, saved under
# build-fuzz/findings/TARGET/. Reduce a finding and keep it in the target's
# fuzz_corpus/ folder: the tests replay those.
# VSK_FUZZ_JOBS=N runs N processes of the target on the same corpus (default 1).
# A finding's stack: run the program on the saved input alone, e.g.
#     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build-fuzz/formfile/form_file_to_text_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: bash scripts/fuzz.sh TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
shared=${VSK_SHARED_DIR:-$root/../shared}
corpus=$shared/corpus

source scripts/deps.sh
vsk_ensure_packages "${VSK_FUZZ_PACKAGES[@]}"

# Where each target lives, what seeds it, and the options it runs with.
dict=""
max_len=65536
case "$target" in
    form_file_to_text_fuzz) folder=formfile kept=formfile/fuzz_corpus/form_file_to_text ;;
    text_to_form_file_fuzz)
        folder=formfile kept=formfile/fuzz_corpus/text_to_form_file
        dict=formfile/text_to_form_file_fuzz.dict max_len=131072 ;;
    form_text_translator_fuzz)
        folder=engine kept=engine/fuzz_corpus/form_text_translator
        dict=formfile/text_to_form_file_fuzz.dict max_len=131072 ;;
    language_file_fuzz) folder=language kept=language/fuzz_corpus/language_file max_len=16384 ;;
    preview_form_fuzz)
        folder=preview kept=preview/fuzz_corpus/preview_form
        dict=preview/preview_form_fuzz.dict max_len=131072 ;;
    preview_form_reader_fuzz)
        folder=preview kept=preview/fuzz_corpus/preview_form_reader
        dict=formfile/text_to_form_file_fuzz.dict max_len=131072 ;;
    *)
        echo "fuzz.sh: no target $target (form_file_to_text_fuzz, text_to_form_file_fuzz," \
             "form_text_translator_fuzz, language_file_fuzz, preview_form_reader_fuzz, preview_form_fuzz)" >&2
        exit 2 ;;
esac
if [ ! -d "$corpus/binary" ] || [ ! -d "$corpus/text" ]; then
    echo "fuzz.sh: the corpus of real forms is missing at $corpus" >&2
    exit 1
fi

build=build-fuzz
mkdir -p "$build"
# Several targets may be fuzzed at once: one of them configures and builds at a time.
(
    flock 9
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DVSK_FUZZ=ON -DVSK_BUILD_UI=OFF -DVSK_BUILD_TESTS=OFF -DVSK_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$build" -j"${VSK_BUILD_JOBS:-3}" --target "$target" vsktrans >/dev/null
) 9>"$build/.fuzz-build.lock"
program=$build/$folder/$target

# The seeds, made anew from the corpus each time; the corpus the fuzzer grows
# is kept between runs.
work=$build/fuzz/$target
seeds=$work/seeds
grown=$work/corpus
findings=$build/findings/$target
rm -rf "$seeds" "$findings"
mkdir -p "$seeds" "$grown" "$findings"
case "$target" in
    form_file_to_text_fuzz)
        cp "$corpus"/binary/* "$seeds"/ ;;
    text_to_form_file_fuzz | preview_form_fuzz | preview_form_reader_fuzz)
        cp "$corpus"/text/* "$seeds"/ ;;
    form_text_translator_fuzz)
        # Byte 0: flags (1: every text translated by the fixed made-up
        # language file, with apostrophes and brackets; 2: tiny buffers too),
        # byte 1: the tiny buffer's size, then the form text.
        for f in "$corpus"/text/*; do
            n=$(basename "$f")
            { printf '\001\000'; cat "$f"; } >"$seeds/all-$n"
            { printf '\003\002'; cat "$f"; } >"$seeds/small-$n"
        done ;;
    language_file_fuzz)
        # Templates and pseudo-translations of the real forms, one form each,
        # in every encoding a translator's editor saves and every code page.
        # Byte 0 of an input: how the reader is told to read it (see the
        # target); the seeds leave the encoding to the reader's guess.
        forms=$work/forms
        vsktrans=$build/cli/vsktrans
        combos=()
        for cp in 1250 1251 1252; do
            for enc in utf-8 utf-16le utf-16be "cp$cp"; do combos+=("$cp $enc"); done
        done
        i=0
        for f in "$corpus"/binary/*; do
            rm -rf "$forms"
            mkdir -p "$forms"
            cp "$f" "$forms"/
            read -r cp enc <<<"${combos[$((i % ${#combos[@]}))]}"
            how=$(printf '\\%03o' $(( (cp - 1250) )))
            n=$(basename "$f")
            "$vsktrans" template --code-page "$cp" --encoding "$enc" "$forms" >"$work/t" 2>/dev/null || true
            { printf "$how"; cat "$work/t"; } >"$seeds/template-$enc-$n"
            "$vsktrans" template --pseudo --code-page "$cp" --encoding "$enc" "$forms" >"$work/t" 2>/dev/null || true
            { printf "$how"; cat "$work/t"; } >"$seeds/pseudo-$enc-$n"
            i=$((i + 1))
        done
        rm -f "$work/t" ;;
esac
[ -d "$kept" ] && cp "$kept"/* "$seeds"/ 2>/dev/null || true

options=(-max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -malloc_limit_mb=512
         -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/")
[ -n "$dict" ] && options+=(-dict="$dict")
jobs=${VSK_FUZZ_JOBS:-1}
log=$work/fuzz.log
echo "fuzz.sh: $target for $seconds s ($(ls "$seeds" | wc -l) seeds, $(ls "$grown" | wc -l) grown inputs)"
# Fork mode goes on past a finding, so that one run shows all it finds; an
# undefined behaviour stops the input as a crash does.
options+=(-fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
# (UBSAN_OPTIONS given adds to these, e.g. suppressions=FILE while a known
# fault waits for its mend.)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
set +e
"$program" "${options[@]}" "$grown" "$seeds" >"$log" 2>&1
status=$?
set -e

# The figures: executions and coverage from libFuzzer's last lines.
figure() { grep -oE "$1" "$log" | tail -n 1 | grep -oE '[0-9]+' || true; }
execs=$(figure '^#[0-9]+')
cov=$(figure 'cov: [0-9]+')
ft=$(figure 'ft: [0-9]+')
found=$(ls "$findings" | wc -l)
echo "fuzz.sh: $target: executions ${execs:-?}, coverage ${cov:-?} edges (${ft:-?} features)," \
     "corpus $(ls "$grown" | wc -l) inputs, findings $found (in $findings), exit status $status"
if [ "$found" -gt 0 ] || [ "$status" -ne 0 ]; then
    # What each finding breaks: its first report, the same ones counted once.
    for f in "$findings"/*; do
        [ -f "$f" ] || continue
        timeout 60 "$program" "$f" 2>&1 | grep -m 1 -E 'runtime error:|ERROR: AddressSanitizer|what\(\):|ERROR: libFuzzer' \
            | sed -E 's/0x[0-9a-f]+/0x.../g; s/==[0-9]+==/==/' || true
    done | sort | uniq -c | sort -rn | head -n 40
    echo "fuzz.sh: the whole log is $log; one finding's stack: $program FILE"
    exit 1
fi
