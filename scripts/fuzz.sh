#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 10]
# A crashing input is kept in build-fuzz/artifacts/; new coverage in build-fuzz/corpus/<target>.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
dir="$top/build-fuzz"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_BUILD_FUZZ=ON \
    -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target quorvel_fuzz_all --parallel "$(nproc)"

mkdir -p "$dir/artifacts"
status=0
for target in "$dir"/fuzz/bin/fuzz_*; do
    name=$(basename "$target")
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    if [[ -d "$top/fuzz/corpus/$name" ]]; then seeds=("$top/fuzz/corpus/$name"); fi
    log="$dir/$name.log"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        echo "$name: $(grep -E '^Done|^#[0-9]+.*DONE' "$log" | tail -1)"
    else
        echo "$name: FAILED (log: $log)" >&2
        tail -n 40 "$log" >&2
        status=1
    fi
done
exit $status
