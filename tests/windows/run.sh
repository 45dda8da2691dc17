#!/usr/bin/env bash
# The Windows stage: builds trayface.exe, its zip and its installer (tools/windows.sh, with the
# cached Qt), the Win32 platform backend's tests and the test tools with mingw-w64, and runs
# under Wine on a private Xvfb display, in a fresh prefix under a Russian locale: the backend's
# tests, then the real trayface.exe end to end (test_trayface_wine.py). Skips (exit 0, saying
# why) only when a tool this stage needs is missing; tools/setup.sh installs them all.
#
#   TRAYFACE_WINDOWS_BUILD_DIR  build tree of the tests (default <repo>/build/windows); the
#                               Wine prefix, made afresh on every run, lives inside it.
#   TRAYFACE_EXE_BUILD_DIR      build tree of trayface.exe (default <repo>/build-windows)
#
# Arguments, if any, name the end-to-end tests to run (e.g. test_trayface_wine.Installer);
# without them, test_trayface_wine, test_several_taskbars_wine and test_flipping_clock_wine run.
#
# Xvfb is always started, even when DISPLAY is set: the tests move the keyboard focus and
# type a key, which must neither depend on nor disturb a desktop session or window manager.
# The programs run on three monitors of 1024 x 768 side by side, the first the primary one:
# Wine takes several monitors only from Xinerama (its RandR path sees one per X screen), and
# Xvfb's Xinerama puts every screen at the origin, so a nested Xephyr on the Xvfb gives the
# three screens their places and Wine is told to read Xinerama.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${TRAYFACE_WINDOWS_BUILD_DIR:-$repo/build/windows}
started=$SECONDS

skip() {
    echo "windows stage skipped: $*"
    exit 0
}

first_executable() {
    local candidate
    for candidate in "$@"; do
        if [[ -n $candidate && -x $candidate ]]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null \
    || skip "x86_64-w64-mingw32-g++-posix not found (package g++-mingw-w64-x86-64-posix)"
# The 64-bit loader itself: Debian's /usr/bin/wine wrapper nags about wine32 on every call.
wine=$(first_executable /usr/lib/wine/wine64 "$(command -v wine64 || true)" \
    "$(command -v wine || true)") || skip "no wine found (packages wine64 and wine)"
wineserver=$(first_executable /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver \
    "$(command -v wineserver || true)") || skip "no wineserver found (package wine64)"
command -v Xvfb >/dev/null || skip "Xvfb not found (package xvfb)"
command -v Xephyr >/dev/null || skip "Xephyr not found (package xserver-xephyr)"
[[ -f /usr/src/googletest/CMakeLists.txt ]] || skip "no GoogleTest sources in /usr/src/googletest (package googletest)"
command -v xdotool >/dev/null || skip "xdotool not found (package xdotool)"
command -v makensis >/dev/null || skip "makensis not found (package nsis)"
command -v wrestool >/dev/null || skip "wrestool not found (package icoutils)"
command -v localedef >/dev/null && [[ -f /usr/share/i18n/locales/ru_RU ]] \
    || skip "no ru_RU locale source (package locales)"
# Debian's own Python, which has Debian's Python packages, whatever python3 comes first in PATH.
python=/usr/bin/python3
"$python" -c "import fontTools" 2>/dev/null || skip "no fontTools for $python (package python3-fonttools)"
[[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]] || skip "no DejaVu Sans (package fonts-dejavu-core)"

exe_build=${TRAYFACE_EXE_BUILD_DIR:-$repo/build-windows}
TRAYFACE_EXE_BUILD_DIR=$exe_build "$repo/tools/windows.sh"
exe_built=$SECONDS

mkdir -p "$build_dir"
cmake -S "$repo/tests/windows" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DTRAYFACE_WERROR=ON >"$build_dir/configure.log" \
    || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir"
built=$SECONDS

# Wine takes the ANSI code page from the locale: ru_RU gives 1251, as on the Russian systems
# the program is for. Compiled here into the build tree, so the machine's locales stay as
# they are.
if [[ ! -d $build_dir/locale/ru_RU.UTF-8 ]]; then
    mkdir -p "$build_dir/locale"
    localedef -i ru_RU -f UTF-8 "$build_dir/locale/ru_RU.UTF-8" >/dev/null 2>&1 || true
    [[ -d $build_dir/locale/ru_RU.UTF-8 ]] || { echo "windows stage: localedef ru_RU.UTF-8 failed" >&2; exit 1; }
fi
export LOCPATH=$build_dir/locale
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

export WINEPREFIX=$build_dir/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER=$wine
export WINESERVER=$wineserver
# No Mono or Gecko install prompts, and no menu entries written into $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

servers=()
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    local pid
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# start_server NAME ARGUMENTS...: an X server that tells its display number, made the DISPLAY.
start_server() {
    local name=$1 display_file=$build_dir/$1.display
    shift
    : >"$display_file"
    "$@" -displayfd 3 -nolisten tcp 3>"$display_file" >"$build_dir/$name.log" 2>&1 &
    servers=("$!" "${servers[@]}")
    for _ in $(seq 100); do
        [[ -s $display_file ]] && break
        kill -0 "${servers[0]}" 2>/dev/null || { cat "$build_dir/$name.log"; exit 1; }
        sleep 0.1
    done
    [[ -s $display_file ]] || { echo "$name did not start" >&2; exit 1; }
    export DISPLAY=:$(head -n 1 "$display_file")
}
start_server xvfb Xvfb -screen 0 3072x768x24
start_server xephyr Xephyr +xinerama -screen 1024x768+0+0 -screen 1024x768+1024+0 -screen 1024x768+2048+0

# A fresh prefix every run, so nothing a previous run left in Wine's registry counts.
if [[ -d $WINEPREFIX ]]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
fi
timeout 120 "$wine" wineboot -i >"$build_dir/wineboot.log" 2>&1 \
    || { cat "$build_dir/wineboot.log"; exit 1; }
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
# The setting is read as a process starts: the monitors come with the next session.
"$wineserver" -k >/dev/null 2>&1 || true
booted=$SECONDS

status=0
timeout 120 "$wine" "$build_dir/bin/platform_win_test.exe" || status=$?
platform_tested=$SECONDS

export TRAYFACE_WINDOWS_TOOLS=$build_dir/bin
export TRAYFACE_WINDOWS_DIST=$exe_build/dist
export TRAYFACE_WINDOWS_BIN=$exe_build/bin
(($#)) || set -- test_trayface_wine test_several_taskbars_wine test_flipping_clock_wine
(cd "$repo/tests/windows" && timeout 900 "$python" -m unittest -v "$@") || status=$?
echo "windows stage: trayface.exe $((exe_built - started)) s, test tools $((built - exe_built)) s," \
    "wine prefix $((booted - built)) s, platform tests $((platform_tested - booted)) s," \
    "trayface.exe tests $((SECONDS - platform_tested)) s"
exit "$status"
