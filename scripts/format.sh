#!/usr/bin/env bash
# Formats the project's C++ files with the root .clang-format.
#   bash scripts/format.sh           reformat every tracked .cpp and .h in place
#   bash scripts/format.sh --check   change nothing; name the files that differ and fail if any do
# The test script runs the check as the ctest case `format`.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    echo "not formatted (run bash scripts/format.sh):"
    grep -oE '^[^: ]+\.(cpp|h):[0-9]+:[0-9]+: error' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
