#!/bin/sh
# Runs one Windows program under wine: the emulator of the cross build.
# Usage: wine-run.sh WINE64 WINESERVER PROGRAM [ARGUMENTS...]
# WINEPREFIX and WINEDEBUG come from the caller's environment.
#
# The wineserver and the session's service processes that wine starts with a
# program inherit its output pipe, so CTest would wait for them to linger out
# after every test, and the next test would pay for a new session. A server
# started here, kept for a few idle seconds, and a session opened by a
# program whose output goes nowhere, serve the whole run and then end by
# themselves.
set -eu
wine64=$1
wineserver=$2
shift 2
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-run.sh: no wine prefix in $WINEPREFIX (configure the build again)" >&2
    exit 2
fi
# Refuses (status 2) when a server for this prefix runs already.
if "$wineserver" -p15 </dev/null >/dev/null 2>&1; then
    "$wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
# Now and then wine ends a program it could not start at once, non-zero and
# without a word (about one test in a couple of thousand): that one is run
# once more, and says so. The output is held until the program ends, to tell.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    status=0
    "$wine64" "$@" >"$out" 2>"$err" || status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
        cat "$out"
        cat "$err" >&2
        exit "$status"
    fi
    echo "wine-run.sh: $1 ended with status $status before a word; run once more" >&2
done
