#!/usr/bin/env bash
# Compares, byte for byte, what this vsktrans writes with what another one
# (an older build) writes from the same inputs: a change made for speed must
# change no output. Compared: totext and tobinary of every corpus form and of
# a big generated form; translate-text of those with a language file that
# translates every other text and gets the rest wrong in a way the review
# would see; whole runs, check reports and templates over the corpus and over
# generated trees of several seeds, templates with and without --from.
#
#   bash scripts/compare_outputs.sh OLDER_VSKTRANS [COMPONENTS [SEEDS]]
#                                   (defaults: 310000 components, seeds 1 2 3)
#
# Prints the number of files compared and every difference; exit 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."
older=${1:?usage: compare_outputs.sh OLDER_VSKTRANS [COMPONENTS [SEEDS]]}
components=${2:-310000}
seeds=${3:-1 2 3}
corpus=${VSK_SHARED_DIR:-$PWD/../shared}/corpus/binary
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 2; }

source scripts/bench_build.sh
newer=$vsktrans
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compared=0 differing=0
same() {  # what, file a, file b
    compared=$((compared + 1))
    if ! cmp -s "$2" "$3"; then
        differing=$((differing + 1))
        echo "differs: $1 ($2, $3)"
    fi
}
both() {  # name, arguments... with @OUT@ for the output file; exit statuses must agree too
    local name=$1 a b sa=0 sb=0
    shift
    a=$work/old.$name b=$work/new.$name
    "$older" "${@//@OUT@/$a}" >"$a.stdout" 2>"$a.stderr" || sa=$?
    "$newer" "${@//@OUT@/$b}" >"$b.stdout" 2>"$b.stderr" || sb=$?
    [ "$sa" = "$sb" ] || { differing=$((differing + 1)); echo "differs: $name exit $sa / $sb"; }
    [ -e "$a" ] && same "$name" "$a" "$b"
    same "$name stdout" "$a.stdout" "$b.stdout"
    same "$name stderr" <(sed "s#$work/old#W#g" "$a.stderr") <(sed "s#$work/new#W#g" "$b.stderr")
}
trees() {  # what, folder a, folder b: every file of both, by relative path
    local f
    diff <(cd "$2" && find . | sort) <(cd "$3" && find . | sort) >/dev/null ||
        { differing=$((differing + 1)); echo "differs: $1: not the same files"; }
    while IFS= read -r f; do same "$1 $f" "$2/$f" "$3/$f"; done < <(cd "$2" && find . -type f | sort)
}

# The corpus's forms, one by one, and one big form.
mkdir -p "$work/forms"
cp "$corpus"/* "$work/forms/"
"$vskbench" make-big "$work/forms/big.txt" "$work/VSKLANG.GER" "$components" >/dev/null
"$newer" tobinary "$work/forms/big.txt" "$work/forms/BIG.DFM"
rm "$work/forms/big.txt"
"$newer" template "$work/forms" >"$work/corpus.template"
# Every other entry translated, with marks the review looks at.
awk -F= '/^\[/ || /^;/ || !/=/ { print; next } { n++; print (n % 2 ? $0 "&..." : $0) }' \
    "$work/corpus.template" >"$work/VSKLANG.CRP"
# And entries no form looks up, which template --from keeps commented out.
printf '[GoneForm]\r\nButton1.Caption= blanks at both ends \r\nLabel1.Caption="quoted"\r\nLabel2.Caption=" padded "\r\nno equals sign\r\n' \
    >>"$work/VSKLANG.CRP"
for form in "$work"/forms/*; do
    name=$(basename "$form")
    both "$name.totext" totext "$form" @OUT@
    "$newer" totext "$form" "$work/text" 2>/dev/null || continue
    both "$name.tobinary" tobinary "$work/text" @OUT@
    both "$name.translate" translate-text "$work/VSKLANG.CRP" "$work/text" @OUT@
done
"$newer" totext "$work/forms/BIG.DFM" "$work/big.txt"
both big.translate-text translate-text "$work/VSKLANG.GER" "$work/big.txt" @OUT@

# Whole runs, the check and the template over the corpus and generated trees.
runs() {  # what, language file, tree
    rm -rf "$work/a" "$work/b"
    cp -r "$3" "$work/a"
    cp -r "$3" "$work/b"
    both "$1.check" check "$2" "$work/a"
    both "$1.check-json" check --json "$2" "$work/a"
    both "$1.template" template "$work/a"
    both "$1.template-from" template --from "$2" "$work/a"
    local sa=0 sb=0
    "$older" run "$2" "$work/a" >/dev/null 2>&1 || sa=$?
    "$newer" run "$2" "$work/b" >/dev/null 2>&1 || sb=$?
    [ "$sa" = "$sb" ] || { differing=$((differing + 1)); echo "differs: $1.run exit $sa / $sb"; }
    trees "$1.run" "$work/a" "$work/b"
}
runs corpus "$work/VSKLANG.CRP" "$corpus"
for seed in $seeds; do
    rm -rf "$work/tree"
    "$vskbench" make-tree "$work/tree" "$work/VSKLANG.BEN" 500 "$seed" "$corpus" >/dev/null
    runs "tree$seed" "$work/VSKLANG.BEN" "$work/tree"
done

echo "$compared files compared between $older and $newer, $differing differing"
[ "$differing" -eq 0 ]
