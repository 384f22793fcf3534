# Sourced by the set-up scripts: installs the Debian packages that are missing.
# The packages every build needs; the scripts add their own.
# FreeType and the fonts it reads: how wide the forms' texts are drawn on Windows.
# cpp-httplib: the local editor's web server (vsktrans edit).
VSK_BASE_PACKAGES=(cmake g++ make pkg-config libgtest-dev libbenchmark-dev libfreetype-dev fonts-liberation fonts-wine
                   libcpp-httplib-dev)
# The exchange formats and the spelling of translations: expat reads XLIFF and
# TMX; nuspell with Debian's Hunspell dictionaries and libvoikko with its
# Finnish morphology check the words; gettext, translate-toolkit and xmllint
# are the tools the exported files are tested with.
VSK_BASE_PACKAGES+=(libexpat1-dev libnuspell-dev libvoikko-dev voikko-fi hunspell-da hunspell-nl hunspell-fr
                    hunspell-de-de hunspell-hu hunspell-it hunspell-pt-pt hunspell-ru hunspell-es
                    gettext translate-toolkit libxml2-utils)
# The cross build for Windows and its tests under Wine (scripts/test_windows.sh).
VSK_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# The windows: Qt 6 Widgets, and Liberation Sans in place of the Windows fonts.
VSK_UI_PACKAGES=(qt6-base-dev fonts-liberation)
# The preview's pages opened in a browser without a display: its tests and screenshots;
# the editor's page used in one through WebDriver (editor/editor_browser_test.py).
VSK_PAGE_PACKAGES=(chromium chromium-driver python3-selenium)
# Driving the utility in a real X server: the desktop test and the screenshots.
VSK_DESKTOP_PACKAGES=(xvfb xdotool)
# Fuzzing (scripts/fuzz.sh): clang's libFuzzer and sanitizers, and the fonts
# the preview's layout is measured with.
VSK_FUZZ_PACKAGES=(cmake make clang libclang-rt-14-dev libfreetype-dev fonts-liberation fonts-wine)
# The translators' tools whose counts check's counts are compared with in the
# tests: gettext's msgfmt --statistics and translate-toolkit's pocount.
VSK_TRANSLATOR_PACKAGES=(gettext translate-toolkit)
# The measuring scripts' peak memory (/usr/bin/time).
VSK_BENCH_PACKAGES=(time)
# The release (scripts/release.sh) and its checks: shlibdeps, lintian, the
# manual pages, the completion, the zip.
VSK_RELEASE_PACKAGES=(dpkg-dev file lintian man-db bash-completion zip unzip)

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
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# cpp-httplib for the Windows cross build: Debian builds the library for Linux
# only, so the cross build compiles its header-only form, taken from Debian's
# own source package of the installed version, its patches applied. Puts
# httplib.h (and its licence) into the folder given; nothing when it is there.
vsk_fetch_httplib_source() {
    local dest="$1"
    [ -f "$dest/httplib.h" ] && return 0
    vsk_ensure_packages dpkg-dev libcpp-httplib-dev
    local work version
    work="$(mktemp -d)"
    version="$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)"
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
    # A list of its own: the machine's sources stay as they are.
    printf 'deb-src http://deb.debian.org/debian bookworm main\ndeb-src http://deb.debian.org/debian-security bookworm-security main\n' \
        >"$work/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
                -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
    apt-get "${opts[@]}" update -qq
    (cd "$work" && apt-get "${opts[@]}" source --download-only -qq "cpp-httplib=$version" 2>/dev/null &&
        dpkg-source -x ./*.dsc src >/dev/null)
    mkdir -p "$dest"
    cp "$work/src/httplib.h" "$work/src/LICENSE" "$dest/"
    rm -rf "$work"
}
