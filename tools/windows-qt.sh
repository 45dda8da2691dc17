#!/usr/bin/env bash
# Builds Qt (qtbase only) for 64-bit Windows with mingw-w64 from Debian's own source of the
# qt6-base that is installed here, whose host tools (moc, uic, rcc) the cross build uses.
# The result is kept per machine, outside any clone, and reused until its key changes:
#
#   $TRAYFACE_QT_CACHE (default /var/cache/trayface, or ~/.cache/trayface when that cannot
#   be written)/qt6-windows-<Debian source version>-<hash of the configure options>/
#
# Prints the prefix on its last line of standard output; everything else goes to stderr.
#
#   TRAYFACE_QT_JOBS  parallel build jobs (default: the number of cores)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log() { echo "windows-qt: $*" >&2; }

source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) \
    || { log "qt6-base-dev is not installed"; exit 1; }
upstream_version=${source_version%%+*}
triplet=x86_64-w64-mingw32

# Static: one trayface.exe that needs only the system's DLLs, with the one C++ runtime linked
# in. Only the modules the program uses; JPEG and GIF stay so a face picture loads as on Linux.
# The Debian tarball has no src/3rdparty/wintab, hence no tablet events; without Direct2D,
# DirectWrite 3 must go too or the static link misses its symbols. No HarfBuzz: the clock's
# texts are Latin and Cyrillic, which Qt's own shaping lays out glyph by glyph from the font's
# character map (what goes is OpenType kerning and ligatures, and the shaping of complex
# scripts).
options=(
    -release -static -static-runtime
    -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet-
    -qt-host-path /usr
    -nomake tests -nomake examples
    -no-dbus -no-opengl -no-icu -no-feature-vulkan
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-testlib
    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
    -qt-zlib -qt-libpng -qt-libjpeg -feature-gif -qt-pcre -no-harfbuzz -no-freetype
)
# A smaller trayface.exe: Qt optimised for size (a clock paints a few hundred pixels a minute)
# and without what the program never shows or reads. Kept: the widgets the face, menu, style
# editor and help use, QMessageBox, QColorDialog (its colour field needs the regular
# expressions, its custom colours the settings), the tooltip, the context menus and drag and
# drop of the text fields, the Windows and Windows Vista styles, the image formats BMP, PNG,
# JPEG, GIF, ICO (and XPM, which drag and drop needs), HTML with CSS, and accessibility (UI
# Automation: screen readers read the menu, the editor and the help as they read any Windows
# program's). Left out as well: the JIT compiler of the regular expressions, which match a
# colour's name and the skin folder's file patterns as well without it.
# Qt 6.4's widgets need QMainWindow, QToolBar and QMenuBar for their compatibility code, the
# Windows Vista style QTabBar, QTabWidget, QTreeView, QTableView and QInputDialog (and so
# QComboBox).
options+=(
    -optimize-size -no-feature-style-fusion -no-feature-style-stylesheet -no-feature-graphicsview
    -no-feature-mdiarea -no-feature-dockwidget -no-feature-statusbar -no-feature-toolbox
    -no-feature-splitter -no-feature-scroller -no-feature-treewidget -no-feature-tablewidget
    -no-feature-columnview -no-feature-undoview -no-feature-datawidgetmapper
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dial -no-feature-lcdnumber
    -no-feature-progressbar -no-feature-splashscreen -no-feature-commandlinkbutton
    -no-feature-keysequenceedit -no-feature-fontcombobox -no-feature-completer
    -no-feature-fscompleter -no-feature-syntaxhighlighter -no-feature-filedialog
    -no-feature-fontdialog -no-feature-progressdialog -no-feature-errormessage -no-feature-wizard
    -no-feature-filesystemmodel -no-feature-stringlistmodel -no-feature-proxymodel
    -no-feature-sortfilterproxymodel -no-feature-identityproxymodel -no-feature-transposeproxymodel
    -no-feature-concatenatetablesproxymodel -no-feature-undocommand -no-feature-undostack
    -no-feature-undogroup -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-textodfwriter -no-feature-xmlstream -no-feature-pdf -no-feature-movie
    -no-feature-systemtrayicon -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-raster-fp -no-feature-mimetype -no-feature-timezone -no-feature-jalalicalendar
    -no-feature-hijricalendar -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-filesystemwatcher -no-feature-gestures -no-feature-sha3-fast
    -D PCRE2_DISABLE_JIT
)
toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
"
compiler_version=$($triplet-g++-posix -dumpfullversion 2>/dev/null) \
    || { log "$triplet-g++-posix not found (package g++-mingw-w64-x86-64-posix)"; exit 1; }
hash=$(printf '%s\n' "${options[@]}" "$toolchain_text" "$compiler_version" | sha256sum | cut -c1-12)
key=qt6-windows-$source_version-$hash

cache=${TRAYFACE_QT_CACHE:-}
if [[ -z $cache ]]; then
    cache=/var/cache/trayface
    mkdir -p "$cache" 2>/dev/null && [[ -w $cache ]] || cache=${XDG_CACHE_HOME:-$HOME/.cache}/trayface
fi
mkdir -p "$cache"
prefix=$cache/$key

# One build at a time per machine; a second caller waits and then reuses it.
exec 9>"$cache/$key.lock"
flock 9
if [[ -f $prefix/.complete ]]; then
    log "reusing $prefix"
    echo "$prefix"
    exit 0
fi

work=$cache/$key.work
rm -rf "$work" "$prefix"
mkdir -p "$work"
started=$SECONDS

# Debian's source through a deb-src copy of this machine's own entries, leaving its apt
# configuration as it is.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
sources=$apt_dir/sources.list
: >"$sources"
shopt -s nullglob
for file in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/parts/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >>"$sources"
done
shopt -u nullglob
apt_options=(-o APT::Sandbox::User=root -o Dir::Etc::sourcelist="$sources" -o Dir::Etc::sourceparts="$apt_dir/parts"
             -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
log "fetching the source of qt6-base $source_version"
apt-get "${apt_options[@]}" -qq update >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq source "qt6-base=$source_version" >&2)
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$upstream_version*" | head -n 1)
[[ -n $src ]] || { log "no unpacked source in $work"; exit 1; }

printf '%s' "$toolchain_text" >"$work/toolchain.cmake"
mkdir -p "$work/build"
log "configuring into $prefix"
configure_started=$SECONDS
(cd "$work/build" && "$src/configure" -prefix "$prefix" "${options[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 \
    || { tail -n 60 "$work/configure.log" >&2; log "configure failed; see $work/configure.log"; exit 1; }
configured=$SECONDS
log "building with ${TRAYFACE_QT_JOBS:-$(nproc)} jobs"
times_before=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
cmake --build "$work/build" --parallel "${TRAYFACE_QT_JOBS:-$(nproc)}" >"$work/build.log" 2>&1 \
    || { tail -n 60 "$work/build.log" >&2; log "build failed; see $work/build.log"; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 \
    || { tail -n 30 "$work/install.log" >&2; log "install failed"; exit 1; }
# CPU time of the children (the compilers), in clock ticks.
cpu_ticks=$(( $(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat) - times_before ))
cpu=$((cpu_ticks / $(getconf CLK_TCK)))
printf 'source %s\noptions %s\nconfigure %d s\nbuild %d s wall, %d s CPU\n' \
    "$source_version" "${options[*]}" $((configured - configure_started)) \
    $((SECONDS - configured)) "$cpu" >"$prefix/trayface-build.txt"
touch "$prefix/.complete"
rm -rf "$work"
log "built in $((SECONDS - started)) s (configure $((configured - configure_started)) s," \
    "build $((SECONDS - configured)) s wall, $cpu s CPU): $prefix"
echo "$prefix"
