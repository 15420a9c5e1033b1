#!/usr/bin/env bash
# Runs measure.sh with one short sample of each figure and checks that every
# figure came out beside its floor and its goal.
set -euo pipefail
build=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
env -u QT_QPA_PLATFORM "$(dirname "$0")/measure.sh" "$build" 1 1 1 >"$out" 2>&1 || {
    cat "$out"
    echo "measure.sh failed" >&2
    exit 1
}
cat "$out"
missing=0
for figure in "exec to first status on screen .* x floor (goal <= 1.5)" \
    "of one core = .* x floor (goal <= 1.2)" \
    "polling check: the bus and read threads woke" \
    "^memory \"Read\"" "^phonebook " "^GSM " "^SMS " \
    "0 ms: .* x the HID layer (goal <= 1.2)" \
    "1 ms: .* x floor (goal <= 1.10" \
    "chain goals" \
    "acknowledged wait on a silent device"; do
    if ! grep -q -- "$figure" "$out"; then
        echo "missing from the output: $figure" >&2
        missing=1
    fi
done
grep -q "POLLING NOT RUNNING" "$out" && { echo "polling did not run" >&2; missing=1; }
exit "$missing"
