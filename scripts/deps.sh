# Sourced by the set-up scripts: installs the Debian packages that are missing.
# The packages every build needs; the scripts add their own.
# FreeType and the fonts it reads: how wide the forms' texts are drawn on Windows.
VSK_BASE_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev libfreetype-dev fonts-liberation fonts-wine)
# The cross build for Windows and its tests under Wine (scripts/test_windows.sh).
VSK_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# The windows: Qt 6 Widgets, and Liberation Sans in place of the Windows fonts.
VSK_UI_PACKAGES=(qt6-base-dev fonts-liberation)
# The preview's pages opened in a browser without a display: its tests and screenshots.
VSK_PAGE_PACKAGES=(chromium)
# Driving the utility in a real X server: the desktop test and the screenshots.
VSK_DESKTOP_PACKAGES=(xvfb xdotool)
# The translators' tools whose counts check's counts are compared with in the
# tests: gettext's msgfmt --statistics and translate-toolkit's pocount.
VSK_TRANSLATOR_PACKAGES=(gettext translate-toolkit)
# The measuring scripts' peak memory (/usr/bin/time).
VSK_BENCH_PACKAGES=(time)
# The release (scripts/release.sh) and its checks: shlibdeps, lintian, the
# manual pages, the completion, the zip.
VSK_RELEASE_PACKAGES=(dpkg-dev file lintian man-db bash-completion zip unzip desktop-file-utils)

vsk_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        # Another apt-get or an unattended upgrade may hold the package
        # manager's lock: wait for it (up to ten minutes) instead of failing.
        local wait=(-o DPkg::Lock::Timeout="${VSK_APT_LOCK_TIMEOUT:-600}")
        $sudo apt-get "${wait[@]}" update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    fi
}
