#!/bin/sh
# Starts veltrano-mini-setup --simulate on an X server of its own, opens a
# settings window from the main window's buttons, closes the main window
# ("Fajl" → "Izlaz", Ctrl+Q) and checks that the program ends, with status 0:
# a settings window left open must not keep it, and its polling, alive.
# Usage: close-ends-program-test.sh PROGRAM
set -eu
program=$1
title="Veltrano Mini Setup"

fail() {
    echo "close-ends-program-test: $*" >&2
    exit 1
}

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
display=
for _ in $(seq 100); do
    display=$(cat "$work/display")
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || fail "Xvfb named no display"
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

HOME="$work" XDG_CONFIG_HOME="$work" "$program" --simulate --lang=en >"$work/app.log" 2>&1 &
app_pid=$!
main=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title") ||
    fail "no window \"$title\": $(cat "$work/app.log")"

# A settings window of its own: the buttons are walked with Tab and pressed
# with Space until one opens a window (the first is "Call phonebook").
xdotool windowfocus --sync "$main"
opened=
for _ in $(seq 10); do
    xdotool key --window "$main" Tab space
    sleep 0.3
    count=$(xdotool search --onlyvisible --name "." | wc -l)
    if [ "$count" -gt 1 ]; then
        opened=yes
        break
    fi
done
[ -n "$opened" ] || fail "no settings window opened"

# Real key presses to the focused main window, as a user types them.
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
for _ in $(seq 100); do
    # An ended child stays a zombie until waited for: kill -0 still finds it.
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null || true)
    if [ -z "$state" ] || [ "${state#Z}" != "$state" ]; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/app.log")"
        echo "close-ends-program-test: the program ended with its main window"
        exit 0
    fi
    sleep 0.1
done
fail "the program still runs 10 s after its main window closed"
