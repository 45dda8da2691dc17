#!/usr/bin/env bash
# Installs what the build needs (as root, from Debian's archive) and builds what is out of date
# into build/. Run by run.sh and install.sh, which get the program and the stand-in taskbar
# only; "tests" as $1 (test.sh) adds the test tools and libraries and builds everything.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRAYFACE_BUILD_DIR:-$repo/build}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libxcb-xtest0-dev
          libxcb-damage0-dev libxcb-res0-dev
          xvfb x11-utils xdotool imagemagick fonts-liberation fonts-dejavu-core
          qt6-translations-l10n)
if [[ "${1:-}" == tests ]]; then
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3 x11-apps
               clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix wine64 wine openbox
               dbus libglib2.0-bin trayer tint2 xfce4-panel mate-panel lxpanel
               # The desktops' own window managers for the panel tests, and the settings
               # marco reads at its start.
               xfwm4 marco mate-settings-daemon-common
               # The Windows stage: Qt's source unpacked for the cross build, the installer
               # compiler, the Russian locale for Wine, fontTools for a Cyrillic-named font,
               # and wrestool to read the executables' resources.
               dpkg-dev xz-utils nsis locales python3-fonttools icoutils
               # Xephyr gives Wine three monitors side by side.
               xserver-xephyr
               # The commit test that traces the syncs of a save.
               strace
               # The status-notifier face: a headless Wayland desktop with XWayland and a tray
               # that hosts items, and the host fixture's D-Bus bindings for Debian's Python.
               sway waybar xwayland grim python3-dbus python3-gi
               # Qt's Wayland plugin, which a Wayland session would start the clock on.
               qt6-wayland)
fi

source "$repo/tools/packages.sh"
install_missing setup "${packages[@]}"

if [[ "${1:-}" == tests ]]; then
    # A build folder configured by run.sh may have left the tests out; they are asked for here.
    if [[ ! -f "$build/build.ninja" ]] || ! grep -qxE 'TRAYFACE_BUILD_TESTS:[A-Z]+=ON' "$build/CMakeCache.txt"; then
        cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAYFACE_BUILD_TESTS=ON \
            ${TRAYFACE_CMAKE_ARGS:-}
    fi
    cmake --build "$build"
else
    if [[ ! -f "$build/build.ninja" ]]; then
        cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TRAYFACE_CMAKE_ARGS:-}
    fi
    cmake --build "$build" --target trayface trayface-standin-taskbar
fi
