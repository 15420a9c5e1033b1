#!/bin/sh
# Installs the Windows installer silently under wine, runs the installed
# command line, uninstalls, and checks that nothing of it is left.
# Usage: windows-installer-test.sh WINE64 WINESERVER INSTALLER VERSION
# WINEPREFIX comes from the caller's environment.
set -eu
wine64=$1
wineserver=$2
installer=$3
version=$4
dir="$WINEPREFIX/drive_c/Program Files/Veltrano Mini Setup"
link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltrano Mini Setup.lnk"

fail() {
    echo "windows-installer-test: $*" >&2
    exit 1
}

[ -f "$installer" ] || fail "no installer at $installer"
"$wine64" "$installer" /S
"$wineserver" -w
for f in veltrano-mini-setup.exe veltrano-mini-cli.exe uninstall.exe README.md; do
    [ -f "$dir/$f" ] || fail "the installer did not put $f into $dir"
done
[ -f "$link" ] || fail "no Start menu entry at $link"
grep -q 'VeltranoMiniSetup' "$WINEPREFIX/system.reg" || fail "no uninstall entry in the registry"

out=$("$wine64" 'C:\Program Files\Veltrano Mini Setup\veltrano-mini-cli.exe' --version | tr -d '\r')
echo "$out" | grep -q "^veltrano-mini-cli $version" || fail "the installed program says: $out"

# The uninstaller copies itself away and runs from there: wait for it.
"$wine64" 'C:\Program Files\Veltrano Mini Setup\uninstall.exe' /S
"$wineserver" -w
[ ! -e "$dir" ] || fail "left behind: $(ls -A "$dir")"
[ ! -e "$link" ] || fail "the Start menu entry is left behind"
! grep -q 'VeltranoMiniSetup' "$WINEPREFIX/system.reg" || fail "the uninstall entry is left in the registry"
echo "windows-installer-test: installed, ran \"$out\", uninstalled without a trace"
