#!/usr/bin/env bash
# Installs what is missing, builds the demonstration and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target physics_demo
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: DISPLAY is not set, so the window cannot open." >&2
  echo "Run it on a desktop, or under a virtual one: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
exec "$BUILD/app/physics_demo" "$@"
