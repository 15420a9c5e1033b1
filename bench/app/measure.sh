#!/usr/bin/env bash
# Measures the real program (veltrano-mini-setup --simulate) under Xvfb, each
# figure beside its floor taken in the same run:
#   - start-up: exec to the first status on screen, beside exec to the first
#     paint of a bare Qt window (goal: at most 1.5 x);
#   - polling at 10 Hz: CPU of the whole process, beside a bare Qt window that
#     changes a small label ten times a second (goal: at most 1.2 x), with a
#     check that polling runs;
#   - the chained reads (app_chain_bench: at 1 ms per exchange at most 1.10 x
#     the bus floor, at 0 ms at most 1.2 x the HID layer alone) and the
#     acknowledged wait (app_bench).
# Start-up and CPU figures are medians of several samples; the clock of a
# start-up sample is read just before exec.
# Usage: bench/app/measure.sh [build-dir] [samples] [seconds per CPU sample]
#                              [runs of each chain]
# A smoke run (CI) takes one short sample of each: measure.sh build/ci 1 1 1.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
samples=${2:-7}
seconds=${3:-10}
chain_runs=${4:-15}
tool="$build/src/app/veltrano-mini-setup"
bare="$build/bench/app/app_bare_window"
for program in "$tool" "$bare" "$build/bench/app/app_chain_bench" "$build/bench/app/app_bench"; do
    [[ -x $program ]] || { echo "missing $program: build it first" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own, away from the low numbers people pick by hand; Xvfb
# writes its number once it is ready.
display=60
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
mkfifo "$tmp/displayfd"
exec 5<>"$tmp/displayfd"
Xvfb ":$display" -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u 5 display || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
# No window manager: one starting up can leave the first window unmapped, and
# both programs are measured alike without one.

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a program and prints the milliseconds from its exec to the time it
# reports in the line that matches $1 ("... at <microseconds> us"); the
# program is stopped afterwards.
from_exec() {
    local pattern=$1 line start= out="$tmp/out.$BASHPID"
    shift
    mkfifo "$out"
    { echo "exec at $EPOCHREALTIME"; exec "$@" 2>&1; } >"$out" &
    local pid=$!
    exec 6<"$out"
    rm "$out"
    # A program that never says it is stopped; its output then ends. (No
    # time-out on read: a signal to this shell would end such a read early.)
    { sleep 30 && kill "$pid"; } >/dev/null 2>&1 &
    local watchdog=$!
    while read -r -u 6 line; do
        case $line in
        "exec at "*) start=${line#exec at } ;;
        *"$pattern"*)
            local at=${line##* at }
            at=${at% us}
            kill "$pid" "$watchdog" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            exec 6<&-
            awk -v a="$at" -v s="${start/./}" 'BEGIN { printf "%.1f\n", (a - s) / 1000 }'
            return 0
            ;;
        esac
    done
    kill "$pid" "$watchdog" 2>/dev/null || true
    local rc=0
    wait "$pid" || rc=$?
    exec 6<&-
    echo "no \"$pattern\" from $1 (exit status $rc, last line: ${line:-none})" >&2
    return 1
}

echo "display :$display, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Start-up, alternating the two programs; the first pair warms the caches.
status_ms=()
bare_ms=()
# A sample that fails (said on standard error) is taken once more.
sample() { from_exec "$@" || from_exec "$@"; }
for ((i = 0; i <= samples; i++)); do
    b=$(sample "first paint" "$bare")
    s=$(QT_LOGGING_RULES="vms.startup.info=true" sample "first status on screen" "$tool" --simulate)
    if ((i > 0)); then
        bare_ms+=("$b")
        status_ms+=("$s")
    fi
done
s=$(printf '%s\n' "${status_ms[@]}" | median)
b=$(printf '%s\n' "${bare_ms[@]}" | median)
awk -v s="$s" -v b="$b" -v n="$samples" 'BEGIN {
    printf "start-up, median of %d: exec to first status on screen %.1f ms = %.2f x floor (goal <= 1.5) | floor: exec to first paint of a bare Qt window %.1f ms\n", n, s, s / b, b }'

# CPU time of every thread of a process in nanoseconds, and the wake-ups of
# its threads other than the main one and Qt's own named threads: the
# virtual bus and the read thread, which only work when polling runs.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'; }
worker_wakeups() {
    local pid=$1 main total=0 task
    main=$(cat /proc/"$pid"/comm)
    for task in /proc/"$pid"/task/*; do
        [[ ${task##*/} == "$pid" || $(cat "$task/comm") != "$main" ]] && continue
        total=$((total + $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")))
    done
    echo "$total"
}

# Samples CPU use of a running program; prints "percent wake-ups-per-second".
cpu_samples() {
    local pid=$1 k c0 c1 w0 w1 t0 t1
    for ((k = 0; k < samples; k++)); do
        c0=$(cpu_ns "$pid") w0=$(worker_wakeups "$pid") t0=$EPOCHREALTIME
        sleep "$seconds"
        c1=$(cpu_ns "$pid") w1=$(worker_wakeups "$pid") t1=$EPOCHREALTIME
        awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v t0="${t0/./}" -v t1="${t1/./}" \
            'BEGIN { s = (t1 - t0) / 1e6; printf "%.3f %.1f\n", 100 * c / 1e9 / s, w / s }'
    done
}

# Polling: the real program with "Automatic" ticked, as it starts.
# Now and then the program cannot connect to a fresh display; then it is
# started once more.
for attempt in 1 2 3; do
    mkfifo "$tmp/tool"
    QT_LOGGING_RULES="vms.startup.info=true" "$tool" --simulate >"$tmp/tool" 2>&1 &
    tool_pid=$!
    pids+=("$tool_pid")
    exec 7<"$tmp/tool"
    rm "$tmp/tool"
    line=
    until [[ $line == *"first status on screen"* ]]; do
        read -r -u 7 line || break
    done
    [[ $line == *"first status on screen"* ]] && break
    exec 7<&-
    echo "the tool did not show a status (attempt $attempt)" >&2
    ((attempt < 3)) || exit 1
done
sleep 2 # past start-up work
cpu_samples "$tool_pid" > "$tmp/tool.cpu"
kill "$tool_pid"
exec 7<&-
"$bare" --tick 2>/dev/null &
bare_pid=$!
pids+=("$bare_pid")
sleep 2
cpu_samples "$bare_pid" > "$tmp/bare"
kill "$bare_pid"
tool_cpu=$(cut -d' ' -f1 "$tmp/tool.cpu" | median)
wakeups=$(cut -d' ' -f2 "$tmp/tool.cpu" | median)
bare_cpu=$(cut -d' ' -f1 "$tmp/bare" | median)
awk -v t="$tool_cpu" -v b="$bare_cpu" -v n="$samples" -v s="$seconds" 'BEGIN {
    printf "polling at 10 Hz, median of %d x %d s: %.2f %% of one core = %.2f x floor (goal <= 1.2) | floor: bare Qt window changing a small label at 10 Hz %.2f %%\n", n, s, t, t / b, b }'
awk -v w="$wakeups" 'BEGIN {
    printf "polling check: the bus and read threads woke %.1f times a second (a 10 Hz poll with its replies: at least 20)%s\n", w, (w >= 19) ? "" : "  POLLING NOT RUNNING" }'

echo
"$build/bench/app/app_chain_bench" "$chain_runs"
echo
"$build/bench/app/app_bench"
