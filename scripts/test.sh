#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Tests that draw run under xvfb-run (Mesa's software renderer), so no
# display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
unset DISPLAY
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600
