#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "Quorvel needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session, or under Xvfb: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec "$top/build/app/quorvel" "$@"
