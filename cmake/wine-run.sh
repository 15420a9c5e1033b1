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
exec "$wine64" "$@"
