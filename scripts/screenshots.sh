#!/usr/bin/env bash
# Renders every page of the designer's main window, every dialog its menus open and the dialogs of the simulation
# page's graphs into build/screenshots/1x (window 1280 x 1024) and build/screenshots/2x (the same at
# QT_SCALE_FACTOR=2), one PNG each, named after what it shows, for a human look.  It builds the in-process
# acceptance program in the test build and runs its ScreensTest cases: on the offscreen platform, then once more
# under Xvfb for the OpenGL balloon.
# Usage: scripts/screenshots.sh [test build folder, default build/test]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/test}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Check -DVANTU_SANITIZE=ON -DVANTU_FUZZ=ON -DVANTU_UNITY=ON -DVANTU_BENCH=OFF
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target acceptance_tests
program="$build/tests/acceptance_tests"
# Qt, fontconfig and Mesa keep process-lifetime allocations that LeakSanitizer would report.
export ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1
for scale in 1 2; do
  out="$top/build/screenshots/${scale}x"
  rm -rf "$out"
  mkdir -p "$out"
  # A screen of 1280 x 1024 logical pixels (Qt sizes dialogs after the screen they are on).
  screen="$top/build/screenshots/offscreen_${scale}x.json"
  printf '{"screens": [{"name": "screen", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96}]}\n' \
    $((1280 * scale)) $((1024 * scale)) >"$screen"
  (cd "$build/tests" &&
    VANTU_SCREENSHOT_DIR="$out" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM="offscreen:configfile=$screen" \
      "$program" --gtest_filter='ScreensTest.*' --gtest_brief=1 &&
    VANTU_SCREENSHOT_DIR="$out" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
      "$top/scripts/with_xserver.sh" -s "-screen 0 $((1280 * scale))x$((1024 * scale))x24" "$program" --gtest_filter='ScreensTest.StyleTestGraph' --gtest_brief=1)
  echo "screenshots: $(ls "$out" | wc -l) pictures in $out"
done
