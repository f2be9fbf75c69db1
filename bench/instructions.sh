#!/bin/sh
# Instructions per figure of bench_window, counted by callgrind: unlike times,
# the counts hardly move when the machine is busy or its clock varies, so two
# builds can be compared on a shared machine. Only the main thread's work inside
# each timed step is counted (a map job's own thread is not); the median of the
# samples is printed in millions, beside each line of the bench's own output.
# usage: bench/instructions.sh [CONTACTS...]   (default 10000; about 10 minutes each)
# needs: valgrind, python3; the benchmarks built in build/
set -eu
cd "$(dirname "$0")/.."
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for N in ${@:-10000}; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes \
        --callgrind-out-file="$WORK/callgrind.$N" build/bench/bench_window "$N" >"$WORK/out.$N" 2>"$WORK/err.$N" || {
        cat "$WORK/err.$N" >&2
        exit 1
    }
    python3 - "$WORK" "$N" <<'PY'
import glob, re, statistics, sys
work, contacts = sys.argv[1], sys.argv[2]
counts = {}
# one file per dump and thread: callgrind.N.<dump>-<thread>; thread 01 is the main thread
for name in glob.glob(f"{work}/callgrind.{contacts}.*-01"):
    label = total = None
    for line in open(name, errors="replace"):
        if line.startswith("desc: Trigger: Client Request: #"):
            label = line.rsplit("#", 1)[1].strip()
        elif line.startswith("totals:") or line.startswith("summary:"):
            total = int(line.split()[1])
    if label is not None and total is not None:
        counts.setdefault(label, []).append(total)
print(f"{'':58s} {'QSOs':>7s} {'M instr':>9s}")
for line in open(f"{work}/out.{contacts}"):
    found = re.search(r"^(.*?)\s+(\d+)\s+[\d.]+\s+[\d.]+\s+[\d.]+.*\[#(\d+)\]\s*$", line)
    if not found:
        continue
    what, qsos, figure = found.groups()
    samples = counts.get(figure)
    median = f"{statistics.median(samples) / 1e6:9.2f}" if samples else "        -"
    print(f"{what:58s} {qsos:>7s} {median}")
PY
done
