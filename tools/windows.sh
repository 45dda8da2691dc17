#!/usr/bin/env bash
# Builds trayface for 64-bit Windows on this Debian machine and packs it:
#
#   build-windows/bin/trayface.exe                    with Data/ and Help/ beside it
#   build-windows/dist/trayface/                      the folder as installed, with Source/ holding
#                                                     the program's own source of this version
#   build-windows/dist/trayface-<version>-windows-x64.zip
#   build-windows/dist/trayface-<version>-setup.exe   per-user installer (NSIS)
#
# Qt comes from tools/windows-qt.sh: Debian's own qt6-base source cross-built once per machine
# and cached outside the clone. Run as root, the script installs the Debian packages it needs;
# otherwise it prints the apt-get line.
#
#   TRAYFACE_EXE_BUILD_DIR      build tree (default <repo>/build-windows)
#   TRAYFACE_CMAKE_ARGS         more arguments for the configure step (e.g. -DTRAYFACE_WERROR=ON)
#   TRAYFACE_QT_JOBS            parallel jobs of the Qt build (default: the number of cores)
#   TRAYFACE_QT_PREFIX          another Qt for mingw-w64 (its install prefix) instead of the
#                               cached one, e.g. a Qt of your own to relink the program with
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TRAYFACE_EXE_BUILD_DIR:-$repo/build-windows}
started=$SECONDS

# qt6-base-dev for the host tools (moc, rcc, uic) the cross build runs; dpkg-dev unpacks the
# source; qt6-translations-l10n holds the Qt translation the program embeds, which python3
# trims to the texts the program shows.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools dpkg-dev
          xz-utils qt6-translations-l10n nsis python3)
source "$repo/tools/packages.sh"
install_missing windows "${packages[@]}"

if [[ -n ${TRAYFACE_QT_PREFIX:-} ]]; then
    qt=$(cd "$TRAYFACE_QT_PREFIX" && pwd)
else
    qt=$("$repo/tools/windows-qt.sh" | tail -n 1)
fi
qt_ready=$SECONDS

# Where the source of this Qt is to be had, for the licence notice the package carries: the
# cached Qt records the Debian source version it was built from.
qt_source="the Qt at $qt, built by whoever built this program: ask them for its source"
qt_source_ru="Qt из $qt, собранный тем, кто собрал программу: спросите его об исходном коде"
if [[ -f $qt/trayface-build.txt ]]; then
    debian_version=$(sed -n 's/^source //p' "$qt/trayface-build.txt")
    qt_source="Debian's source package qt6-base, version $debian_version (apt-get source qt6-base=$debian_version; Debian's snapshot archive keeps every version)"
    qt_source_ru="пакет исходного кода qt6-base из Debian, версия $debian_version (apt-get source qt6-base=$debian_version; архив snapshot.debian.org хранит каждую версию)"
fi

# Qt's toolchain file finds Qt in its prefix and chain-loads the project's mingw-w64 one; the
# project's alone would look for packages in the mingw root only. Qt's Russian texts come
# from Debian's qt6-translations-l10n: the cross-built Qt has no translations of its own.
if [[ -f $build/CMakeCache.txt ]] && ! grep -qF "$qt/" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" # another Qt: configure afresh
fi
mkdir -p "$build"
# shellcheck disable=SC2086 # the extra arguments are split on purpose
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DTRAYFACE_QT_TRANSLATIONS_DIR=/usr/share/qt6/translations \
    -DTRAYFACE_QT_SOURCE="$qt_source" -DTRAYFACE_QT_SOURCE_RU="$qt_source_ru" \
    ${TRAYFACE_CMAKE_ARGS:-} >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
cmake --build "$build"
built=$SECONDS

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
dist=$build/dist
rm -rf "$dist"
cmake --install "$build" --prefix "$dist/trayface" --strip >/dev/null
# The program is linked statically with the LGPL's Qt: the package carries the source it was
# built from (the working tree as it is, where it differs from the last commit), so that anyone
# can build it again with a Qt of their own.
source_tree=$(git -C "$repo" stash create 2>/dev/null || true)
mkdir -p "$dist/trayface/Source"
if git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$repo" archive --format=zip --prefix="trayface-$version/" -o "$dist/trayface/Source/trayface-$version-source.zip" \
        "${source_tree:-HEAD}"
else
    (cd "$repo/.." && cmake -E tar cf "$dist/trayface/Source/trayface-$version-source.zip" --format=zip \
        --exclude="$(basename "$repo")/build" --exclude="$(basename "$repo")/build-windows" "$(basename "$repo")")
fi
zip=trayface-$version-windows-x64.zip
(cd "$dist" && cmake -E tar cf "$zip" --format=zip trayface)
# The installer's licence page, in Russian: Qt's notice (its Russian half, up to the English
# one the folder's copy has too), then the licences themselves, which bind as their English
# originals; UTF-8 with a byte-order mark, which the page reads as such.
licence_page=$build/licence-page.txt
{
    printf '\xef\xbb\xbf'
    sed '/^Qt in trayface for Windows$/,$d' "$dist/trayface/Licenses/Qt.txt"
    printf '\nНиже — тексты лицензий на языке оригинала (английском): лицензия MIT часов (LICENSE.txt),\n'
    printf 'затем GNU LGPL версии 3 библиотеки Qt (Licenses\\LGPL-3.txt).\n\n'
    for file in LICENSE.txt Licenses/LGPL-3.txt; do
        cat "$dist/trayface/$file"
        printf '\n\n'
    done
} >"$licence_page"
makensis -V2 -INPUTCHARSET UTF8 -DPRODUCT_FILE="$build/product.nsh" -DSOURCE_DIR="$dist/trayface" \
    -DLICENSE_FILE="$licence_page" -DOUT_FILE="$dist/trayface-$version-setup.exe" \
    "$repo/tools/windows/trayface.nsi"

echo "windows: Qt $((qt_ready - started)) s, build $((built - qt_ready)) s, packing $((SECONDS - built)) s"
echo "windows: $dist/$zip"
echo "windows: $dist/trayface-$version-setup.exe"
