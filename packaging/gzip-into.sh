#!/bin/sh
# gzip-into.sh SOURCE TARGET: TARGET gets SOURCE compressed as Debian wants
# it (best compression, no name or time inside, so the same every build).
set -e
mkdir -p "$(dirname "$2")"
gzip -9nc "$1" >"$2.tmp"
mv "$2.tmp" "$2"
