#!/usr/bin/env bash
# Shows that the release is reproducible: the commit in hand (HEAD) is cloned
# twice, into two folders of different names and depths, scripts/release.sh
# runs in each (without ccache: every object is compiled anew), and the zips
# and packages must be the same byte for byte. Run by root, the second
# release is made by the user nobody, so that no builder's ids reach them.
#   bash scripts/check_reproducible.sh [COMMIT]
# Four release builds: 3 to 20 minutes on two cores, as busy as they are; not part of
# scripts/test.sh. Exit 0 same, 1 different (the differing entries named).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
commit="$(git rev-parse "${1:-HEAD}")"
work="$(mktemp -d /tmp/vsk-reproducible.XXXXXX)"
trap 'rm -rf "$work"' EXIT
first="$work/a"
second="$work/second/clone/in/a/longer/path"

export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
other_user=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    other_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME=/tmp)
    chmod 755 "$work"
fi
for clone in "$first" "$second"; do
    mkdir -p "$(dirname "$clone")"
    git clone -q --no-local --no-checkout "$root" "$clone"
    git -C "$clone" checkout -q "$commit"
    builder=()
    if [ "$clone" = "$second" ] && [ ${#other_user[@]} -gt 0 ]; then
        chown -R nobody "$clone"
        builder=("${other_user[@]}")
    fi
    log="$work/$(basename "$(dirname "$clone")").log"
    echo "== release of ${commit:0:12} in $clone by $(if [ ${#builder[@]} -gt 0 ]; then echo nobody; else id -un; fi)"
    (cd "$clone" && "${builder[@]}" bash scripts/release.sh >"$log" 2>&1) || { cat "$log"; exit 1; }
    cat "$clone/dist/SHA256SUMS"
done

status=0
for file in "$first"/dist/*.zip "$first"/dist/*.deb; do
    name="$(basename "$file")"
    if cmp -s "$file" "$second/dist/$name"; then
        echo "same: $name"
        continue
    fi
    status=1
    echo "DIFFERENT: $name"
    mkdir -p "$work/x1/$name" "$work/x2/$name"
    case $name in
        *.zip)
            unzip -q "$file" -d "$work/x1/$name"
            unzip -q "$second/dist/$name" -d "$work/x2/$name"
            diff <(unzip -Zl "$file") <(unzip -Zl "$second/dist/$name") || true
            ;;
        *.deb)
            dpkg-deb -R "$file" "$work/x1/$name"
            dpkg-deb -R "$second/dist/$name" "$work/x2/$name"
            diff <(dpkg-deb -c "$file") <(dpkg-deb -c "$second/dist/$name") || true
            ;;
    esac
    diff -rq "$work/x1/$name" "$work/x2/$name" || true
done
[ "$status" -eq 0 ] && echo "The release of ${commit:0:12} is reproducible."
exit "$status"
