#!/usr/bin/env bash
# Installs the Debian packages this project builds, tests, runs and packages
# with; `setup.sh fuzz` also those of fuzzing (clang 14 and its libFuzzer
# runtime, for scripts/fuzz.sh), `setup.sh package` lintian, with which
# scripts/package-check.sh also checks the Debian packages, `setup.sh web`
# those of the browser build and its test (Emscripten, Python, dpkg-dev for
# Bullet's source package, Chromium; scripts/web.sh), `setup.sh bench` ODE,
# the second engine the pile benchmark compares with (scripts/bench.sh).
# Idempotent: when everything is present it prints nothing and returns at
# once; it runs `apt-get update` only when something is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libbullet-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtinyobjloader-dev
  xvfb xauth xdotool x11-apps imagemagick
  clang-format
  libcli11-dev nlohmann-json3-dev libpng-dev libegl-dev libegl-mesa0 ffmpeg
  help2man dpkg-dev file jq
)
case "${1:-}" in
  fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
  package) PACKAGES+=(lintian) ;;
  web) PACKAGES+=(emscripten python3 dpkg-dev chromium) ;;
  bench) PACKAGES+=(libode-dev) ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
