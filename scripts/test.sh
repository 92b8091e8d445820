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
    # The WebEngine libraries are not built with the sanitizer; Chromium's own sized deletes
    # inside them read as type mismatches, so that one check is left to instrumented code.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    dir="$top/build"
    "$top/scripts/build.sh" "$dir"
fi
ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$(nproc)"
