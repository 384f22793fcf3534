# Sourced by the measuring scripts: builds vsktrans and vskbench in
# $VSK_BUILD_DIR (default build) and sets $build, $vsktrans and $vskbench.
# A folder configured already keeps its settings (a test build keeps its
# windows); a new one is configured without them, which need Qt.
build=${VSK_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DVSK_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j2 --target vsktrans vskbench >/dev/null
vsktrans=$build/cli/vsktrans
vskbench=$build/cli/vskbench
