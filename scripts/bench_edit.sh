#!/usr/bin/env bash
# Measures `vsktrans edit`: from a keystroke to the redrawn window and its
# width verdict for a form of 200 drawn controls (target: within 50 ms), and
# opening a folder of 2,000 forms (until the address is printed and the list
# of forms answered) against `vsktrans check` of the same folder (target:
# within twice its time).
#
#   bash scripts/bench_edit.sh [FORMS [COMPONENTS [KEYSTROKES]]]   (defaults: 2000, 222, 200)
set -euo pipefail
cd "$(dirname "$0")/.."
forms=${1:-2000}
components=${2:-222}  # 200 of them drawn controls; the rest menus and non-visual components
keystrokes=${3:-200}
work=${VSK_BENCH_DIR:-/tmp/vsk-bench-edit-$$}
corpus=${VSK_SHARED_DIR:-$PWD/../shared}/corpus/binary
source scripts/bench_build.sh
rm -rf "$work"
mkdir -p "$work/big"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
[ -d "$corpus" ] || corpus=""
now() { date +%s.%N; }

# Starts the editor, waits for its address and the list of forms; leaves
# the seconds that took in $opened, its pid in $server, its address in $address.
start_editor() {  # language file, folder
    : >"$work/out"
    local t0
    t0=$(now)
    "$vsktrans" edit --no-browser "$1" "$2" >"$work/out" 2>"$work/err" &
    server=$!
    address=""
    while [ -z "$address" ]; do
        address="$(head -1 "$work/out")"
        kill -0 "$server" 2>/dev/null || { cat "$work/err" >&2; exit 1; }
        sleep 0.01
    done
    /usr/bin/python3 - "$address" <<'PY'
import http.client, sys, urllib.parse
u = urllib.parse.urlsplit(sys.argv[1])
c = http.client.HTTPConnection(u.hostname, u.port)
c.request("GET", "/?" + u.query); r = c.getresponse(); r.read()
c.request("GET", "/api/forms", headers={"Cookie": r.getheader("Set-Cookie").split(";")[0]}); c.getresponse().read()
PY
    opened=$(echo "$(now) - $t0" | bc)
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 < a + 0) print b; else print a }'; }
stop_editor() { kill "$server"; wait "$server" 2>/dev/null || true; server=""; }

# One form of many components, every text translated.
"$vskbench" make-big "$work/big.txt" "$work/VSKLANG.BIG" "$components" >/dev/null
"$vsktrans" tobinary "$work/big.txt" "$work/big/BIG.DFM" >/dev/null
start_editor "$work/VSKLANG.BIG" "$work/big"
/usr/bin/python3 scripts/edit_keystrokes.py "$address" "$keystrokes"
stop_editor
# The same in the browser: the page's own drawing included.
start_editor "$work/VSKLANG.BIG" "$work/big"
/usr/bin/python3 scripts/edit_keystrokes_chromium.py "$address" 100 ||
    { [ $? -eq 77 ] && echo "note: no chromium, chromium-driver or python3-selenium: the browser's keystrokes are not timed"; }
stop_editor

# A folder of many forms: the editor's opening against check's time.
"$vskbench" make-tree "$work/tree" "$work/VSKLANG.BEN" "$forms" 1 $corpus >/dev/null
check_best="" edit_best=""
for round in 1 2 3; do
    t0=$(now)
    "$vsktrans" check "$work/VSKLANG.BEN" "$work/tree" >/dev/null 2>&1 || true
    c=$(echo "$(now) - $t0" | bc)
    start_editor "$work/VSKLANG.BEN" "$work/tree"
    e=$opened
    stop_editor
    check_best=$(best "$check_best" "$c")
    edit_best=$(best "$edit_best" "$e")
    printf 'round %d: check %.2f s, edit opened %.2f s\n' "$round" "$c" "$e"
done
printf '%d forms: check %.2f s, edit opened %.2f s (best of 3): %.2f times check\n' "$forms" "$check_best" \
    "$edit_best" "$(echo "$edit_best / $check_best" | bc -l)"

# A save in that folder: the file written in place, then read and the forms
# walked again (the findings are those of the file saved).
start_editor "$work/VSKLANG.BEN" "$work/tree"
/usr/bin/python3 - "$address" <<'PY'
import http.client, json, sys, time, urllib.parse
u = urllib.parse.urlsplit(sys.argv[1])
token = urllib.parse.parse_qs(u.query)["token"][0]
c = http.client.HTTPConnection(u.hostname, u.port, timeout=120)
c.request("GET", "/?" + u.query); r = c.getresponse(); r.read()
cookie = r.getheader("Set-Cookie").split(";")[0]
c.request("GET", "/api/form?form=0", headers={"Cookie": cookie}); form = json.loads(c.getresponse().read())
change = {"Cookie": cookie, "X-Vsk-Token": token, "Origin": "http://" + u.netloc,
          "Content-Type": "application/x-www-form-urlencoded"}
key = form["texts"][0]["key"]
c.request("POST", "/api/accept", urllib.parse.urlencode({"form": 0, "key": key, "value": "Neu"}), change)
c.getresponse().read()
start = time.perf_counter()
c.request("POST", "/api/save", "", change); r = c.getresponse(); r.read()
assert r.status == 200, r.status
print("a save among the forms (written, read and walked again): %.2f s" % (time.perf_counter() - start))
PY
stop_editor
