#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh            normal build in build/
#        scripts/test.sh --sanitize build with AddressSanitizer and UBSan in build-asan/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
if [[ "${1:-}" == "--sanitize" ]]; then
    dir="$top/build-asan"
    "$top/scripts/build.sh" "$dir" -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF
    source "$top/scripts/sanitizer-env.sh"
else
    dir="$top/build"
    "$top/scripts/build.sh" "$dir"
fi
ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$(nproc)"
