#!/usr/bin/env bash
# Installs trayface for the current user on Linux: the program with its Data/ and Help/ in a
# folder the user can write (the style is saved beside the executable, so a folder such as
# /usr/local/bin would fail at the first commit), an entry in the applications menu and, with
# --autostart, one that starts it at login; --no-autostart takes that one away again and leaves
# the rest. --uninstall removes what was installed and keeps the user's Data/ unless --purge is
# given as well.
set -euo pipefail

usage() {
    cat <<EOF
usage: tools/install.sh [--prefix DIR] [--autostart]
       tools/install.sh --no-autostart [--prefix DIR]
       tools/install.sh --uninstall [--purge] [--prefix DIR]
Installs into DIR (default ~/.local/opt/trayface) and adds trayface to the applications menu
(\$XDG_DATA_HOME/applications); --autostart also starts it at login (\$XDG_CONFIG_HOME/autostart),
--no-autostart stops that again and changes nothing else.
Installing again over a copy updates the program and Help/ and keeps the style and the task
timer's folder in Data/. --uninstall removes the program, Help/ and both entries, and keeps
Data/ unless --purge is given.
EOF
}

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRAYFACE_BUILD_DIR:-$repo/build}"
prefix="$HOME/.local/opt/trayface"
autostart=0
no_autostart=0
uninstall=0
purge=0
while (($#)); do
    case "$1" in
        --prefix)
            (($# >= 2)) || { echo "install: --prefix needs a folder" >&2; exit 2; }
            prefix="$2"
            shift ;;
        --autostart) autostart=1 ;;
        --no-autostart) no_autostart=1 ;;
        --uninstall) uninstall=1 ;;
        --purge) purge=1 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "install: unknown argument \"$1\"" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
if ((purge && !uninstall)); then
    echo "install: --purge goes with --uninstall" >&2
    exit 2
fi
if ((no_autostart && (autostart || uninstall))); then
    echo "install: --no-autostart goes alone (with --prefix at most)" >&2
    exit 2
fi
[[ "$prefix" == /* ]] || prefix="$PWD/$prefix"
prefix="${prefix%/}"

applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
autostart_dir="${XDG_CONFIG_HOME:-$HOME/.config}/autostart"
menu_entry="$applications/trayface.desktop"
autostart_entry="$autostart_dir/trayface.desktop"
marker="X-Trayface-Installed=$prefix"
# Written into the folder at install time: uninstall removes folders only where it finds it,
# so a mistyped --prefix never costs the user a folder of theirs.
install_marker="$prefix/.trayface-installed"
# The menu's icon: the wristwatch of the help window, beside the program.
icon_source="src/help/images/help32.png"
icon="trayface.png"

# Removes an entry only if this installation wrote it.
remove_entry() {
    if [[ -f "$1" ]] && grep -qxF "$marker" "$1"; then
        rm -f "$1"
        echo "install: removed $1"
    fi
}

if ((no_autostart)); then
    if [[ -f "$autostart_entry" ]] && grep -qxF "$marker" "$autostart_entry"; then
        remove_entry "$autostart_entry"
    else
        echo "install: trayface in $prefix does not start at login; nothing to change"
    fi
    exit 0
fi

if ((uninstall)); then
    remove_entry "$menu_entry"
    remove_entry "$autostart_entry"
    if [[ ! -f "$install_marker" ]]; then
        echo "install: no trayface installed in $prefix; nothing removed there" >&2
        exit 1
    fi
    rm -f "$prefix/trayface" "$prefix/$icon"
    rm -rf "$prefix/Help"
    if ((purge)); then
        rm -rf "$prefix/Data"
        rm -f "$install_marker"
    elif [[ -d "$prefix/Data" ]]; then
        echo "install: kept your style in $prefix/Data (--purge removes it)"
    fi
    # The marker stays while the user's Data/ does, so a later --purge still finds it.
    [[ -d "$prefix/Data" ]] || rm -f "$install_marker"
    rmdir "$prefix" 2>/dev/null || true
    echo "install: trayface uninstalled from $prefix"
    exit 0
fi

if [[ -e "$prefix" && ! -d "$prefix" ]]; then
    echo "install: $prefix is not a folder" >&2
    exit 1
fi
mkdir -p "$prefix"
if [[ ! -w "$prefix" ]]; then
    echo "install: $prefix is not writable; trayface saves its style beside itself, so it needs a folder you can write" >&2
    exit 1
fi

"$repo/tools/setup.sh"

# What ships is what the build's install rules lay out from the sources, not the build folder's
# own Data/, where a clock run from the build saves its style.
shipped="$(mktemp -d)"
trap 'rm -rf "$shipped"' EXIT
cmake --install "$build" --prefix "$shipped" >/dev/null

: >"$install_marker"
# New files renamed over the old ones: a copy that is running keeps its own.
cp "$build/bin/trayface" "$prefix/.trayface.new"
mv -f "$prefix/.trayface.new" "$prefix/trayface"
cp "$repo/$icon_source" "$prefix/.trayface.png.new"
mv -f "$prefix/.trayface.png.new" "$prefix/$icon"
rm -rf "$prefix/Help"
cp -R "$shipped/bin/Help" "$prefix/Help"
mkdir -p "$prefix/Data"
for file in "$shipped/bin/Data"/*; do
    # The style and the task timer's folder are the user's once installed.
    [[ -e "$prefix/Data/$(basename "$file")" ]] || cp "$file" "$prefix/Data/"
done

# A desktop entry's string escapes (\\ for a backslash) come before the Exec quoting, in which
# " ` $ and \ take a backslash of their own; % is doubled, being the field-code sign.
string_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
exec_value() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g' | sed 's/\\/\\\\/g')"; }

write_entry() {
    mkdir -p "$(dirname "$1")"
    cat >"$1.new" <<EOF
[Desktop Entry]
Type=Application
Name=trayface
Name[ru]=Часы
Comment=A clock over the taskbar clock
Comment[ru]=Часы поверх часов панели задач
Exec=$(exec_value "$prefix/trayface")
Path=$(string_value "$prefix")
Icon=$(string_value "$prefix/$icon")
Terminal=false
Categories=Utility;Clock;
StartupNotify=false
EOF
    { [[ -z "$2" ]] || echo "$2"; echo "$marker"; } >>"$1.new"
    mv -f "$1.new" "$1"
    echo "install: wrote $1"
}

write_entry "$menu_entry" ""
if ((autostart)); then
    write_entry "$autostart_entry" "X-GNOME-Autostart-enabled=true"
fi
echo "install: trayface installed in $prefix"
