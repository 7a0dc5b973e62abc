#!/usr/bin/env bash
# Installs what the benchmarks need (setup.sh bench: ODE for the pile),
# builds them in release mode and runs them all (or those whose program
# name matches the first argument, e.g. scripts/bench.sh machine).
# Drawing benchmarks need a display: run under xvfb-run when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
BUILD=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMACHINE_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
for b in $(find "$BUILD/bench" -type f -executable -name '*_bench' | sort); do
  case "$b" in *"${1:-}"*) echo "== $b"; "$b" ;; esac
done
