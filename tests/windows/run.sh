#!/usr/bin/env bash
# Builds the Win32 platform backend and its tests with mingw-w64 and runs them under Wine on
# a private Xvfb display. Skips (exit 0) when a tool only this stage needs is missing.
#
#   TRAYFACE_WINDOWS_BUILD_DIR  build tree (default <repo>/build/windows); the Wine prefix,
#                               made afresh on every run, lives inside it.
#
# Xvfb is always started, even when DISPLAY is set: the tests move the keyboard focus and
# type a key, which must neither depend on nor disturb a desktop session or window manager.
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
[[ -f /usr/src/googletest/CMakeLists.txt ]] || skip "no GoogleTest sources in /usr/src/googletest (package googletest)"

mkdir -p "$build_dir"
cmake -S "$repo/tests/windows" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DTRAYFACE_WERROR=ON >"$build_dir/configure.log" \
    || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir"
built=$SECONDS

export WINEPREFIX=$build_dir/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER=$wine
export WINESERVER=$wineserver
# No Mono or Gecko install prompts, and no menu entries written into $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

xvfb_pid=
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

display_file=$build_dir/xvfb.display
: >"$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
    >"$build_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$build_dir/xvfb.log"; exit 1; }
    sleep 0.1
done
[[ -s $display_file ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$display_file")

# A fresh prefix every run, so nothing a previous run left in Wine's registry counts.
if [[ -d $WINEPREFIX ]]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
fi
timeout 120 "$wine" wineboot -i >"$build_dir/wineboot.log" 2>&1 \
    || { cat "$build_dir/wineboot.log"; exit 1; }
booted=$SECONDS

status=0
timeout 120 "$wine" "$build_dir/bin/platform_win_test.exe" || status=$?
echo "windows stage: build $((built - started)) s, wine prefix $((booted - built)) s," \
    "tests $((SECONDS - booted)) s"
exit "$status"
