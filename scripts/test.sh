#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test: the Linux
# build, then the Windows build (mingw-w64) under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests --windows
cmake --preset ci
cmake --build --preset ci
QT_QPA_PLATFORM=offscreen ctest --preset ci

start=$(date +%s)
cmake --preset mingw
cmake --build --preset mingw
echo "Windows build (configure, wine prefix, build): $(($(date +%s) - start)) s"
ctest --preset mingw
