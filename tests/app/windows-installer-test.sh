#!/bin/sh
# Installs the Windows installer silently under wine, once as a Serbian and
# once as an English system, runs the installed command line, uninstalls,
# and checks that nothing of it is left: its folder, its Start menu folder,
# its uninstall entry and the tool's own registry key.
# Usage: windows-installer-test.sh WINE64 WINESERVER INSTALLER VERSION OBJDUMP
# WINEPREFIX comes from the caller's environment.
set -eu
wine64=$1
wineserver=$2
installer=$3
version=$4
objdump=$5
dir="$WINEPREFIX/drive_c/Program Files/Veltrano Mini Setup"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltrano Mini Setup"
# wine would mirror the Start menu into this machine's own desktop menus.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

fail() {
    echo "windows-installer-test: $*" >&2
    exit 1
}

[ -f "$installer" ] || fail "no installer at $installer"

# Both programs carry the icon: resource types 3 (icon) and 14 (icon group).
has_icon() {
    "$objdump" -p "$1" | grep -q "^010   Entry: ID: 0x000003" &&
        "$objdump" -p "$1" | grep -q "^...   Entry: ID: 0x00000e"
}
has_icon "$installer" || fail "the installer has no icon"

for system in "sr_RS.UTF-8@latin Ukloni" "en_US.UTF-8 Uninstall"; do
    locale=${system% *}
    uninstall_word=${system#* }
    LC_ALL=$locale LANG=$locale "$wine64" "$installer" /S
    "$wineserver" -w
    for f in veltrano-mini-setup.exe veltrano-mini-cli.exe uninstall.exe README.md LICENCES.txt; do
        [ -f "$dir/$f" ] || fail "the installer did not put $f into $dir"
    done
    for f in veltrano-mini-setup.exe veltrano-mini-cli.exe; do
        has_icon "$dir/$f" || fail "$f has no icon"
    done
    grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$dir/LICENCES.txt" || fail "LICENCES.txt lacks the LGPL"
    grep -q "veltrano-mini-setup-$version-win64-relink.zip" "$dir/LICENCES.txt" ||
        fail "LICENCES.txt does not name the relink kit"
    for entry in "Veltrano Mini Setup" "Veltrano Mini Setup (imitacija)" \
        "$uninstall_word Veltrano Mini Setup"; do
        [ -f "$menu/$entry.lnk" ] || fail "($locale) no Start menu entry \"$entry\": $(ls "$menu" 2>&1)"
    done
    # The imitation's shortcut starts the tool with --simulate (its texts
    # are UTF-16).
    tr -d '\000' <"$menu/Veltrano Mini Setup (imitacija).lnk" | grep -qa -- "--simulate" ||
        fail "the imitation's shortcut lacks --simulate"
    grep -q 'VeltranoMiniSetup' "$WINEPREFIX/system.reg" || fail "no uninstall entry in the registry"

    out=$("$wine64" 'C:\Program Files\Veltrano Mini Setup\veltrano-mini-cli.exe' --version | tr -d '\r')
    echo "$out" | grep -q "^veltrano-mini-cli $version" || fail "the installed program says: $out"

    # What the tool keeps: the language chosen in its menu.
    "$wine64" reg add 'HKCU\Software\Veltrano\veltrano-mini-setup' /v language /d sr /f >/dev/null
    # The uninstaller copies itself away and runs from there: wait for it.
    "$wine64" 'C:\Program Files\Veltrano Mini Setup\uninstall.exe' /S
    "$wineserver" -w
    [ ! -e "$dir" ] || fail "left behind: $(ls -A "$dir")"
    [ ! -e "$menu" ] || fail "the Start menu folder is left behind"
    ! grep -q 'VeltranoMiniSetup' "$WINEPREFIX/system.reg" || fail "the uninstall entry is left in the registry"
    ! grep -qi '^\[Software\\\\Veltrano' "$WINEPREFIX/user.reg" || fail "the tool's registry key is left"
done
echo "windows-installer-test: installed as a Serbian and an English system, ran \"$out\", uninstalled without a trace"
