#!/usr/bin/env bash
# vsktrans.exe edit under Wine, used from Linux as the browser would use it:
# the server under Wine, the requests from a Python client here, one save,
# and the language file compared byte for byte with what the Linux
# vsktrans edit writes for the same edit.
#
# usage: edit_wine.sh LINUX_VSKTRANS VSKTRANS_EXE   (Wine started: scripts/wine.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="$1" exe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$work/forms"
"$linux" tobinary "$root/demo/MAINFORM.txt" "$work/forms/MAINFORM.DFM" >/dev/null
"$linux" tobinary "$root/demo/ABOUTBOX.txt" "$work/forms/ABOUTBOX.DFM" >/dev/null

# Starts one editor ($1: linux or wine) on its own copy of the language file,
# makes the round trip, and leaves the file saved in $work/$1/VSKLANG.GER
# (its name tells its code page).
round_trip() {
    local side="$1"
    mkdir -p "$work/$side"
    local language="$work/$side/VSKLANG.GER"
    cp "$root/demo/VSKLANG.GER" "$language"
    local out="$work/$side.out" err="$work/$side.err"
    : >"$out"
    if [ "$side" = wine ]; then
        "$VSK_WINE" "$exe" edit --no-browser "$(windows_path "$language")" "$(windows_path "$work/forms")" \
            >"$out" 2>"$err" &
    else
        "$linux" edit --no-browser "$language" "$work/forms" >"$out" 2>"$err" &
    fi
    local pid=$!
    local address=""
    for _ in $(seq 1 600); do
        address="$(head -1 "$out" | tr -d '\r')"
        [ -n "$address" ] && break
        sleep 0.1
    done
    if [ -z "$address" ]; then
        echo "edit under $side: no address printed" >&2
        cat "$err" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    local status=0
    /usr/bin/python3 "$root/scripts/edit_round_trip.py" "$address" "$language" MainForm ButtonSave.Caption \
        "&Sichern" >"$work/$side.saved" || status=$?
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return "$status"
}

round_trip linux
round_trip wine
if ! cmp -s "$work/linux/VSKLANG.GER" "$work/wine/VSKLANG.GER"; then
    echo "edit under Wine: the saved language file differs from the one saved on Linux" >&2
    diff <(od -c "$work/linux/VSKLANG.GER") <(od -c "$work/wine/VSKLANG.GER") | head -20 >&2
    exit 1
fi
# The one entry changed, with its source recorded; every other byte as it was.
expected="$(sed 's/^ButtonSave.Caption=&Speichern\r$/;~ source: \&Save\r\nButtonSave.Caption=\&Sichern\r/' \
    "$root/demo/VSKLANG.GER" | od -c)"
if [ "$(od -c "$work/wine/VSKLANG.GER")" != "$expected" ]; then
    echo "edit under Wine: the saved language file is not the original with the one entry changed" >&2
    exit 1
fi
echo "edit under Wine: one save round trip, the file as on Linux, byte for byte"
