#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
source "$top/scripts/display.sh"
require_display scripts/run.sh
exec "$top/build/app/quorvel" "$@"
