# Sourced by the scripts that start the window. require_display <how the script is started>
# stops with a plain message when there is no display to show it on, the same test the program
# makes at its start.
require_display() {
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
        echo "Quorvel needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set." >&2
        echo "Start it from a desktop session, or under Xvfb: xvfb-run -a $1" >&2
        exit 1
    fi
}
