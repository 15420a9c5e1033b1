#!/usr/bin/env bash
# The trend window's cost while the tool polls, on a real display server:
# starts its own Xvfb, runs trend_bench there and stops it again.
# Usage: bench/trend/measure.sh [build-dir] [seconds per turn] [turns]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
seconds=${2:-20}
turns=${3:-2}

tmp=$(mktemp -d)
mkfifo "$tmp/display"
# Xvfb picks a free display and writes its number into the pipe.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$tmp"' EXIT
read -r -t 10 display <"$tmp/display"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XVFB_PID=$xvfb \
    "$build/bench/trend/trend_bench" "$seconds" "$turns"
