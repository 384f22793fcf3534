#!/usr/bin/env bash
# Cross-builds the engine, vsktrans.exe, vsktranslator.exe (the Windows API's
# own windows) and the test programs for 64-bit Windows (MinGW-w64) in
# build-mingw/ and runs every test program under Wine, headless, in a Wine
# prefix inside build-mingw/. Then, when a Linux build of vsktrans is given
# (VSK_LINUX_VSKTRANS, or build/cli/vsktrans), compares a run of vsktrans.exe
# under Wine with one of vsktrans on Linux, and uses vsktranslator.exe under
# Wine in Xvfb as a person would (ui/win32/desktop_test_wine.sh).
# Exit status 0 only when everything built and passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/deps.sh
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_WINDOWS_PACKAGES[@]}"
source scripts/wine.sh

build="${VSK_WINDOWS_BUILD:-build-mingw}"
vsk_fetch_httplib_source "$root/build-deps/cpp-httplib"
cmake -S . -B "$build" --toolchain "$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVSK_BUILD_UI=ON -DVSK_UI_TOOLKIT=Win32 -DVSK_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"

trap vsk_wine_stop EXIT
vsk_wine_start "$build/wine-prefix"

logs="$build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t programs < <(find "$build" -path "$build/googletest" -prune -o -name '*_tests.exe' -print | sort)
if [ ${#programs[@]} -eq 0 ]; then
    echo "wine: no test program was built" >&2
    exit 1
fi

passed=0 failed=0 skipped=0 broken=0
for exe in "${programs[@]}"; do
    name="$(basename "$exe" .exe)"
    log="$logs/$name.log"
    status=0
    # A hung program must not eat CI's time.
    timeout 600 "$VSK_WINE" "$exe" --gtest_color=no >"$log" 2>&1 || status=$?
    p="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)"
    s="$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -1)"
    f="$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -1)"
    p=${p:-0} s=${s:-0} f=${f:-0}
    passed=$((passed + p)) skipped=$((skipped + s)) failed=$((failed + f))
    printf '%-28s %4d passed, %d failed, %d skipped (exit %d)\n' "$name.exe" "$p" "$f" "$s" "$status"
    # Why each skipped case was skipped: gtest prints the reason between the
    # case's RUN line and its SKIPPED line.
    awk '/^\[ RUN      \]/ { reason = ""; next }
         /^\[  SKIPPED \] [^ ]+ \(/ { printf "    skipped %s:%s\n", $4, reason; next }
         { sub(/\r$/, "") }
         /: Skipped$/ { next }
         { if (length(reason) < 300) reason = reason " " $0 }' "$log"
    if [ "$status" -ne 0 ] || ! grep -q '^\[==========\] .* ran\.' "$log"; then
        broken=$((broken + 1))
        echo "---- $name.exe under Wine (exit $status), full output:"
        cat "$log"
        echo "----"
    fi
done

if [ -z "${VSK_LINUX_VSKTRANS:-}" ] && [ -x build/cli/vsktrans ]; then
    VSK_LINUX_VSKTRANS=build/cli/vsktrans
fi
compare_status=0
if [ -n "${VSK_LINUX_VSKTRANS:-}" ]; then
    bash scripts/compare_run_wine.sh "$VSK_LINUX_VSKTRANS" "$build/cli/vsktrans.exe" || compare_status=$?
else
    echo "wine: no Linux vsktrans given, the comparison of the two runs is skipped"
fi
# Text widths: FreeType on Linux against GDI under Wine, with the same fonts.
measure_status=0
if [ -n "${VSK_LINUX_VSKTRANS:-}" ]; then
    bash scripts/compare_measure_wine.sh "$VSK_LINUX_VSKTRANS" "$build/cli/vsktrans.exe" || measure_status=$?
else
    echo "wine: no Linux vsktrans given, the comparison of text widths is skipped"
fi
# vsktrans.exe edit: the server under Wine, the requests from Linux, one save.
edit_status=0
if [ -n "${VSK_LINUX_VSKTRANS:-}" ]; then
    bash scripts/edit_wine.sh "$VSK_LINUX_VSKTRANS" "$build/cli/vsktrans.exe" || edit_status=$?
else
    echo "wine: no Linux vsktrans given, the editor's round trip under Wine is skipped"
fi

vsk_wine_stop

# The room the real controls give their texts and DrawText's word breaks,
# against the width diagnosis: Wine's controls need a display (Xvfb).
controls_status=0
bash scripts/compare_controls_wine.sh "$build/preview/preview_tests.exe" || controls_status=$?
if [ "$controls_status" -eq 77 ]; then controls_status=0; fi

# vsktranslator.exe must run on a bare Windows: only DLLs every Windows has
# (ntdll.dll is loaded into every process there; the file layer opens
# relative to folder handles through it).
translator="$build/ui/win32/vsktranslator.exe"
imports_status=0
mapfile -t imports < <(x86_64-w64-mingw32-objdump -p "$translator" | sed -n 's/^\s*DLL Name: //p')
echo "vsktranslator.exe imports: ${imports[*]}"
for dll in "${imports[@]}"; do
    case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | msvcrt.dll | advapi32.dll | shell32.dll | ntdll.dll) ;;
        *) echo "vsktranslator.exe needs $dll, which a bare Windows may not have"; imports_status=1 ;;
    esac
done

# A person's use of vsktranslator.exe under Wine in Xvfb (its own Wine
# server, with a display), compared with the Linux vsktrans run.
desktop_status=0
if [ -n "${VSK_LINUX_VSKTRANS:-}" ]; then
    bash ui/win32/desktop_test_wine.sh "$translator" "$build/ui/win32/vsk_window_probe.exe" \
        "$VSK_LINUX_VSKTRANS" || desktop_status=$?
    if [ "$desktop_status" -eq 77 ]; then desktop_status=0; fi
else
    echo "wine: no Linux vsktrans given, the desktop test of vsktranslator.exe is skipped"
fi

# The release zip (VSK_RELEASE_ZIP, made by scripts/release.sh) unpacked into
# a folder of forms and used there as a person would.
zip_status=0
if [ -n "${VSK_RELEASE_ZIP:-}" ] && [ -n "${VSK_LINUX_VSKTRANS:-}" ]; then
    bash scripts/test_release_zip.sh "$VSK_RELEASE_ZIP" "$build" "$VSK_LINUX_VSKTRANS" || zip_status=$?
else
    echo "wine: no release zip (VSK_RELEASE_ZIP) or Linux vsktrans given, the zip's test is skipped"
fi

echo "Wine: $passed passed, $failed failed, $skipped skipped"
if [ "$broken" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$compare_status" -ne 0 ] || [ "$imports_status" -ne 0 ] ||
    [ "$desktop_status" -ne 0 ] || [ "$measure_status" -ne 0 ] || [ "$zip_status" -ne 0 ] ||
    [ "$controls_status" -ne 0 ] || [ "$edit_status" -ne 0 ]; then
    exit 1
fi
