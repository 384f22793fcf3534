#!/usr/bin/env bash
# The Windows zip of dist/ as a user takes it: unpacked into a folder of
# forms, vsktrans.exe --version and a vsktrans.exe run there under Wine, the
# version resource of vsktranslator.exe, the texts' CR LF line ends, and
# ui/win32/desktop_test_wine.sh pointed at the unpacked vsktranslator.exe.
#   test_release_zip.sh ZIP WINDOWS_BUILD LINUX_VSKTRANS
# WINDOWS_BUILD is the test build of scripts/test_windows.sh (its Wine prefix
# and vsk_window_probe.exe). Exit 0 passed, 1 failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
zip="$(realpath "$1")"
build="$(realpath "$2")"
vsktrans="$(realpath "$3")"
version="$(sed -n 's/^project(VeskoTranslator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"

fail() {
    echo "zip: FAILED: $*"
    exit 1
}
source scripts/wine.sh
trap vsk_wine_stop EXIT

# The zip holds the programs and their texts at its top: unpacked into the
# Vesko folder, they lie beside the forms.
expected="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt vsktrans.exe vsktranslator.exe"
entries="$(unzip -Z1 "$zip" | sort | tr '\n' ' ')"
[ "$entries" = "$expected " ] || fail "the zip holds: $entries"

# A folder of forms (the demo's), with the zip unpacked into it.
folder="$build/release-zip/Vesko"
rm -rf "$build/release-zip"
mkdir -p "$folder/Dialogs" "$build/release-zip/Linux/Dialogs"
for tree in "$folder" "$build/release-zip/Linux"; do
    cp demo/VSKLANG.* "$tree/"
    "$vsktrans" tobinary demo/MAINFORM.txt "$tree/MAINFORM.DFM" || fail "tobinary"
    "$vsktrans" tobinary demo/ABOUTBOX.txt "$tree/Dialogs/ABOUTBOX.DFM" || fail "tobinary"
done
unzip -q "$zip" -d "$folder" || fail "unzip"

for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    lines="$(wc -l <"$folder/$text")"
    crlf="$(grep -c $'\r$' "$folder/$text")"
    [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
for notice in "GCC RUNTIME LIBRARY EXCEPTION" "winpthreads" "GNU GENERAL PUBLIC LICENSE"; do
    grep -q "$notice" "$folder/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt lacks $notice"
done
grep -q "Vesko Translator $version" "$folder/README.txt" || fail "README.txt does not name version $version"

# Both run on a bare Windows: only DLLs every Windows has (the runtime is
# linked in). vsktrans.exe also takes the system's random source (bcrypt, for
# the editor's token), its sockets (ws2_32, the editor's server) and COM
# (ole32, for the XML reader), which every 64-bit Windows has too.
for exe in vsktrans.exe vsktranslator.exe; do
    while read -r dll; do
        case "${dll,,}" in
            kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | msvcrt.dll | advapi32.dll | shell32.dll | ntdll.dll | bcrypt.dll | ws2_32.dll | ole32.dll) ;;
            *) fail "$exe needs $dll, which a bare Windows may not have" ;;
        esac
    done < <(x86_64-w64-mingw32-objdump -p "$folder/$exe" | sed -n 's/^\s*DLL Name: //p')
done

# The version resource Windows shows in the file's properties.
for field in FileVersion ProductVersion; do
    strings -el "$folder/vsktranslator.exe" | grep -qx "$field" || fail "vsktranslator.exe has no $field"
done
strings -el "$folder/vsktranslator.exe" | grep -qx "$version" || fail "vsktranslator.exe's version resource lacks $version"

vsk_wine_start "$build/wine-prefix" || fail "Wine did not start"
shown="$(cd "$folder" && "$VSK_WINE" vsktrans.exe --version | head -1 | tr -d '\r')"
[ "$shown" = "vsktrans (Vesko Translator) $version" ] || fail "vsktrans.exe --version: $shown"
echo "zip: vsktrans.exe --version: $shown"
licence="$(cd "$folder" && "$VSK_WINE" vsktrans.exe --version | tr -d '\r' | sed -n 's/^MIT License: see \(.*\), beside the program\.$/\1/p')"
[ -n "$licence" ] && [ -f "$folder/$licence" ] || fail "vsktrans.exe --version names no licence file of the zip"

# vsktrans.exe run in the folder, as from a command prompt there; the forms
# as the Linux vsktrans makes them.
(cd "$folder" && "$VSK_WINE" vsktrans.exe run VSKLANG.GER .) >"$build/release-zip/run.log" 2>&1 ||
    { cat "$build/release-zip/run.log"; fail "vsktrans.exe run"; }
"$vsktrans" run "$build/release-zip/Linux/VSKLANG.GER" "$build/release-zip/Linux" >/dev/null || fail "vsktrans run"
for form in MAINFORM.DFM Dialogs/ABOUTBOX.DFM; do
    cmp "$folder/$form" "$build/release-zip/Linux/$form" || fail "$form differs from the Linux run's"
done
echo "zip: vsktrans.exe run translated the folder it was unpacked into"
vsk_wine_stop

status=0
bash ui/win32/desktop_test_wine.sh "$folder/vsktranslator.exe" "$build/ui/win32/vsk_window_probe.exe" "$vsktrans" ||
    status=$?
case $status in
    0) echo "zip: passed" ;;
    77) echo "zip: passed but for the desktop test (skipped)" ;;
    *) fail "the desktop test of the unpacked vsktranslator.exe" ;;
esac
