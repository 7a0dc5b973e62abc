#!/usr/bin/env bash
# Regenerates docs/screenshot.png: the demonstration running under a virtual
# display (Xvfb, Mesa's software renderer), grabbed a few seconds after
# start-up. Usage: scripts/screenshot.sh [seconds to wait, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target physics_demo
mkdir -p docs

# The screen is exactly the window's size, so the root window is the picture.
unset DISPLAY
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  demo=$1 wait=$2 out=$3
  "$demo" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "^Iniciando com a Fisica$" | head -n 1)
  # No window manager: put the window where the screen is.
  xdotool windowmove --sync "$win" 0 0
  sleep "$wait"
  import -window root "$out"
  xdotool mousemove --sync 512 700 key Escape
  wait "$pid"
' screenshot "$BUILD/app/physics_demo" "${1:-4}" docs/screenshot.png
echo "wrote docs/screenshot.png"
