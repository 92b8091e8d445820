#!/usr/bin/env bash
# Runs the test programs again and again while every core is kept busy, so that a test that
# fails only now and then is found here and not by CI.
#
# Usage: scripts/stress-tests.sh N [--sanitize] [--build-dir DIR] [--only REGEX]
#   N             runs in a row of each window, editor, crawl and harvest-run test program;
#                 every other test program runs max(N/5, 1) times
#   --sanitize    the sanitizer build in build-asan/, with the sanitizer settings of test.sh
#   --build-dir   a build folder of your own (default build/); it must be built already
#   --only REGEX  only the test programs whose names match
# Stops at the first failure, names the program and the run, and shows its output. A run still
# going after 240 s is taken to hang: when gdb is installed, every thread's backtrace is added to
# that output before the run is ended at 300 s.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    sed -n '5,10s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

[[ $# -ge 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
runs=$1
shift
dir="$top/build"
only=.
while [[ $# -gt 0 ]]; do
    case $1 in
    --sanitize)
        dir="$top/build-asan"
        source "$top/scripts/sanitizer-env.sh"
        ;;
    --build-dir)
        [[ $# -ge 2 ]] || usage
        dir=$(cd "$2" && pwd)
        shift
        ;;
    --only)
        [[ $# -ge 2 ]] || usage
        only=$2
        shift
        ;;
    *) usage ;;
    esac
    shift
done
[[ -d "$dir/tests" ]] || { echo "no tests in $dir: build it first" >&2; exit 2; }

# The registered test programs as "name folder" pairs, from CTest's own files.
mapfile -t programs < <(grep -rhoE 'add_test\(\[=\[[A-Za-z0-9_]+\]=\] "[^"]+"' "$dir/tests" \
    --include=CTestTestfile.cmake |
    sed -E 's|add_test\(\[=\[([A-Za-z0-9_]+)\]=\] "(.*)/([^/]+)/[^/]+"|\1 \3|' | sort)
[[ ${#programs[@]} -gt 0 ]] || { echo "no test programs registered in $dir" >&2; exit 2; }

# The programs that start threads against the window, the editor, a crawl or a harvest: where
# timing faults live.
runsOf() {
    local name=$1 folder=$2
    if [[ $folder == app || $folder == editor || $folder == crawl || $name == test_harvestrun ]]; then
        echo "$runs"
    else
        echo $((runs / 5 > 1 ? runs / 5 : 1))
    fi
}

log=$(mktemp)
hogs=()
finish() {
    for pid in "${hogs[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -f "$log"
}
trap finish EXIT
cores=$(nproc)
for ((i = 0; i < cores; ++i)); do
    (while :; do :; done) &
    hogs+=($!)
done
echo "load: $cores busy loops; build: $dir"

# Runs one test program once through ctest; its output goes to the log.
runOnce() {
    local name=$1 started=$SECONDS traced=false
    # Appended to, by ctest and gdb alike, so that neither writes over the other.
    : >"$log"
    ctest --test-dir "$dir" -R "^${name}\$" --no-tests=error --timeout 300 \
        --output-on-failure >>"$log" 2>&1 &
    local runner=$!
    while kill -0 "$runner" 2>/dev/null; do
        if ! $traced && ((SECONDS - started > 240)) && command -v gdb >/dev/null; then
            traced=true
            for pid in $(pgrep -P "$runner"); do
                echo "== backtraces of $name (pid $pid), still running after 240 s" >>"$log"
                gdb -p "$pid" -batch -ex 'thread apply all bt' >>"$log" 2>&1 || true
            done
        fi
        sleep 0.2
    done
    wait "$runner"
}

for entry in "${programs[@]}"; do
    read -r name folder <<<"$entry"
    [[ $name =~ $only ]] || continue
    count=$(runsOf "$name" "$folder")
    started=$SECONDS
    for ((run = 1; run <= count; ++run)); do
        if ! runOnce "$name"; then
            cat "$log"
            echo "FAILED: $name in run $run of $count (under load, build $dir)" >&2
            exit 1
        fi
    done
    echo "$name: $count runs passed in $((SECONDS - started)) s"
done
echo "all passed"
