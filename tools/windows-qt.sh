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
# DirectWrite 3 must go too or the static link misses its symbols.
options=(
    -release -static -static-runtime
    -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet-
    -qt-host-path /usr
    -nomake tests -nomake examples
    -no-dbus -no-opengl -no-icu -no-feature-vulkan
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-testlib
    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
    -qt-zlib -qt-libpng -qt-libjpeg -feature-gif -qt-pcre -qt-harfbuzz -no-freetype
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
