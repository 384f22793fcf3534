#!/usr/bin/env bash
# Makes the release in dist/: the Windows zip
# (vesko-translator-VERSION-windows-x64.zip), the Debian package
# (vesko-translator_VERSION_amd64.deb) and SHA256SUMS of both, by CPack from
# release builds in build-release/ and build-release-mingw/.
#
# Reproducible: two runs on the same commit, in any folders, give the same
# bytes (scripts/check_reproducible.sh shows it). Time stamps come from the
# commit (SOURCE_DATE_EPOCH, which may also be given; CPack and CMake take
# it), the source and build folders are mapped away in the binaries, the
# .exe files carry no link time stamp (cmake/toolchain-mingw64.cmake), and
# the archives hold their entries in a fixed order with fixed times and
# owners (CPack).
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
    cmake -S . -B "$windows" --toolchain "$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DVSK_BUILD_UI=ON -DVSK_UI_TOOLKIT=Win32 -DVSK_BUILD_TESTS=OFF -DVSK_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$map" >/dev/null
fi
for build in "${builds[@]}"; do
    cmake --build "$build" -j"$(nproc)"
    rm -rf "$build/packages"
    (cd "$build" && cpack -B "$root/$build/packages" >/dev/null)
done

mkdir -p dist
zip="vesko-translator-$version-windows-x64.zip"
deb="vesko-translator_${version}_amd64.deb"
rm -f "dist/$zip" "dist/$deb" dist/SHA256SUMS
made=("$deb")
cp "$linux/packages/$deb" dist/
if [ "$with_windows" = 1 ]; then
    made=("$zip" "${made[@]}")
    cp "$windows/packages/$zip" dist/
else
    echo "VSK_SKIP_WINDOWS=1: no Windows zip"
fi
(cd dist && sha256sum "${made[@]}" > SHA256SUMS)
echo "dist/:"
(cd dist && cat SHA256SUMS)
