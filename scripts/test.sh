#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test: the Linux
# build, then the Windows build (mingw-w64, both programs against the static
# Qt for Windows that the set-up builds once) with its tests under wine, the
# start of the real program under wine and the Windows installer.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
./scripts/setup.sh --tests --windows
echo "Set-up (packages, Qt for Windows): $(($(date +%s) - start)) s"

start=$(date +%s)
cmake --preset ci
cmake --build --preset ci
echo "Linux build: $(($(date +%s) - start)) s"
start=$(date +%s)
QT_QPA_PLATFORM=offscreen ctest --preset ci
echo "Linux tests: $(($(date +%s) - start)) s"

start=$(date +%s)
cmake --preset mingw
cmake --build --preset mingw
echo "Windows build (configure, wine prefix, build, installer): $(($(date +%s) - start)) s"
start=$(date +%s)
ctest --preset mingw
echo "Windows tests under wine: $(($(date +%s) - start)) s"
