#!/bin/sh
# Starts veltrano-mini-setup.exe --simulate under wine on an X server of its
# own with Windows' own platform plugin, and checks that its main window
# shows and that the first status of the imitation unit is drawn: the
# network state's green (HOME_NETWORK) appears only from a status report.
# Leaves the screenshot in SHOT for a person to look at.
# Usage: windows-start-test.sh WINE64 WINESERVER PROGRAM SHOT [SCALE]
# WINEPREFIX comes from the caller's environment.
set -eu
wine64=$1
wineserver=$2
program=$3
shot=$4
scale=${5:-1}
title="Veltrano Mini Setup"

fail() {
    echo "windows-start-test: $*" >&2
    exit 1
}

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    WINEPREFIX=$WINEPREFIX "$wineserver" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb names its display on the descriptor once it accepts clients.
exec 3>"$work/display"
# A 1366x768 laptop, at the scale asked for.
Xvfb -displayfd 3 -screen 0 "$((1366 * scale))x$((768 * scale))x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
display=
for _ in $(seq 100); do
    display=$(cat "$work/display")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -n "$display" ] || fail "Xvfb named no display"
export DISPLAY=":$display"

# A wineserver started without DISPLAY (by the prefix's wineboot or an earlier
# test) would leave the program without X windows.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

# wine hands no QT_* variable of Linux to a Windows program: cmd sets them,
# and starts the program from its folder, so no path needs quoting.
cd "$(dirname "$program")"
WINEDEBUG=-all "$wine64" cmd.exe /c \
    "set QT_QPA_PLATFORM=windows&& set QT_SCALE_FACTOR=$scale&& $(basename "$program") --simulate" \
    >"$work/app.log" 2>&1 &
app_pid=$!

timeout 120 xdotool search --sync --onlyvisible --name "^$title" >/dev/null ||
    fail "no window named \"$title\" within 120 s: $(cat "$work/app.log")"
xwininfo -root -tree | grep -q "\"$title" || fail "xwininfo lists no \"$title\""

# The first status: the network state's colour on screen.
for _ in $(seq 120); do
    import -window root "$shot"
    if convert "$shot" -alpha off -unique-colors txt:- | grep -qi "#008000"; then
        colours=$(convert "$shot" -alpha off -unique-colors txt:- | wc -l)
        [ "$colours" -gt 20 ] || fail "the picture is nearly blank ($colours colours)"
        echo "windows-start-test: \"$title\" shows the first status; $colours colours in $shot"
        exit 0
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
    sleep 0.5
done
fail "no status drawn within 60 s; see $shot"
