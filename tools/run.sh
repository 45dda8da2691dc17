#!/usr/bin/env bash
# Builds and runs the clock. A desktop's own panel is used as it is (its taskbar clock, MATE's
# clock or its system tray); the stand-in taskbar comes first only on a display with none of
# them. With no display at all a virtual one is started, and a screenshot of the clock's
# corner is written to build/run/screenshot.png.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRAYFACE_BUILD_DIR:-$repo/build}"
"$repo/tools/setup.sh"

# The children run in sessions of their own, so that Ctrl-C in the terminal reaches this script
# alone; it then ends them in the reverse of their start, each after the one that uses it (the
# clock, then the stand-in taskbar, then the display), so that none of them loses its display
# and says so.
pids=()
stop_children() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        if kill -TERM "${pids[i]}" 2>/dev/null; then
            wait "${pids[i]}" 2>/dev/null || true
        fi
    done
    pids=()
}
trap stop_children EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

virtual=0
if [[ -z "${DISPLAY:-}" ]]; then
    exec {fd}<> <(:)
    setsid Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -dpi 96 >/dev/null 2>&1 &
    pids+=($!)
    read -r -t 10 -u "$fd" number || { echo "run: the virtual display did not start" >&2; exit 1; }
    export DISPLAY=":$number"
    virtual=1
    echo "run: started a virtual display $DISPLAY"
fi

# A real panel (its tray or MATE's clock) is used as it is; the stand-in comes only where the
# display has nothing the clock can dock into.
offer="$("$build/bin/trayface-standin-taskbar" --probe)"
if [[ "$offer" == none ]]; then
    coproc TASKBAR { exec setsid "$build/bin/trayface-standin-taskbar"; }
    pids+=("$TASKBAR_PID")
    read -r -u "${TASKBAR[0]}" ready ids || true
    echo "run: started the stand-in taskbar ($ready)"
else
    echo "run: the display has a $offer; the clock docks there"
fi

setsid "$build/bin/trayface" &
pids+=($!)
clock_pid=$!

if ((virtual)); then
    sleep 1 # the docked face paints with its text at once; this leaves the display time to settle
    mkdir -p "$build/run"
    read -r x y w h < <(xwininfo -id "$(xdotool search --class TrayClockWClass | head -n1)" |
        awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
    import -window root -crop "$((w + 40))x$((h + 20))+$((x - 20))+$((y - 10))" "$build/run/screenshot.png"
    echo "run: the clock runs on $DISPLAY; screenshot of its corner: $build/run/screenshot.png"
fi
echo "run: Ctrl+C here ends the clock (and what this script started for it), as does \"Выход\" in its menu"
wait "$clock_pid"
