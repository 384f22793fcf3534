#!/usr/bin/env bash
# Makes the release in dist/: the Windows zip
# (vesko-translator-VERSION-windows-x64.zip), the Debian package
# (vesko-translator_VERSION_amd64.deb, by CPack) and SHA256SUMS of both, from
# release builds in build-release/ and build-release-mingw/.
#
# Reproducible: two runs on the same commit, in any folders, give the same
# bytes (scripts/check_reproducible.sh shows it). Time stamps come from the
# commit (SOURCE_DATE_EPOCH, which may also be given; CPack and CMake take
# it), the source and build folders are mapped away in the binaries, the
# .exe files carry no link time stamp (cmake/toolchain-mingw64.cmake), and
# the archives hold their entries in a fixed order with fixed times and
# owners.
# VSK_SKIP_WINDOWS=1 makes the Debian package alone (no cross build).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/deps.sh
with_windows=1
[ "${VSK_SKIP_WINDOWS:-0}" = 1 ] && with_windows=0
windows_packages=()
[ "$with_windows" = 1 ] && windows_packages=("${VSK_WINDOWS_PACKAGES[@]}")
vsk_ensure_packages "${VSK_BASE_PACKAGES[@]}" "${VSK_UI_PACKAGES[@]}" "${windows_packages[@]}" \
    "${VSK_RELEASE_PACKAGES[@]}"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
fi
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C.UTF-8
umask 022

version="$(sed -n 's/^project(VeskoTranslator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
linux="${VSK_RELEASE_BUILD:-build-release}"
windows="${VSK_RELEASE_WINDOWS_BUILD:-build-release-mingw}"
# The source folder's path must not reach the binaries (assertions, debug
# sections): it is written as ".".
map="-ffile-prefix-map=$root=."

cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVSK_BUILD_UI=ON -DVSK_BUILD_TESTS=OFF -DVSK_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$map" >/dev/null
builds=("$linux")
if [ "$with_windows" = 1 ]; then
    builds+=("$windows")
    vsk_fetch_httplib_source "$root/build-deps/cpp-httplib"
    cmake -S . -B "$windows" --toolchain "$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DVSK_BUILD_UI=ON -DVSK_UI_TOOLKIT=Win32 -DVSK_BUILD_TESTS=OFF -DVSK_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$map" >/dev/null
fi
for build in "${builds[@]}"; do
    cmake --build "$build" -j"$(nproc)"
done

mkdir -p dist
zip="vesko-translator-$version-windows-x64.zip"
deb="vesko-translator_${version}_amd64.deb"
rm -f "dist/$zip" "dist/$deb" dist/SHA256SUMS

# The package by CPack, which gives its entries the owner root and the
# commit's time.
rm -rf "$linux/packages"
(cd "$linux" && cpack -B "$root/$linux/packages" >/dev/null)
cp "$linux/packages/$deb" dist/
made=("$deb")

# The zip of what the Windows build installs: its files at the top, in a
# fixed order, with the commit's time, without the builder's ids or any
# other extra field (zip -X); DOS times are local ones, and TZ is UTC.
if [ "$with_windows" = 1 ]; then
    stage="$root/$windows/zip"
    rm -rf "$stage"
    cmake --install "$windows" --prefix "$stage" --strip >/dev/null
    entries=(vsktranslator.exe vsktrans.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
    for entry in "${entries[@]}"; do
        [ -f "$stage/$entry" ] || { echo "release: $entry was not installed" >&2; exit 1; }
    done
    [ "$(ls "$stage" | wc -l)" -eq "${#entries[@]}" ] || { echo "release: unexpected files in $stage" >&2; exit 1; }
    touch -d "@$SOURCE_DATE_EPOCH" "${entries[@]/#/$stage/}"
    (cd "$stage" && zip -q -X -9 "$root/dist/$zip" "${entries[@]}")
    made=("$zip" "${made[@]}")
else
    echo "VSK_SKIP_WINDOWS=1: no Windows zip"
fi
(cd dist && sha256sum "${made[@]}" > SHA256SUMS)
echo "dist/:"
(cd dist && cat SHA256SUMS)
