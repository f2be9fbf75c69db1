#!/bin/sh
# Return to autosave.json on disk, end to end: the real program under Xvfb, keys
# through XTest, inotify on the save folder (../shared/tools/keydisk.c). Prints
# median and p95 of the milliseconds from Return to the file replaced, and the
# main thread's CPU time per contact, for each log size.
# usage: bench/keydisk.sh [CONTACTS...]   (default 1000 10000 50000; 30 contacts typed each)
# needs: cc, libx11-dev, libxtst-dev, xvfb, xdotool, python3; the program built in build/
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
TOOLS=${TOOLS:-$ROOT/../shared/tools}
WORK=$(mktemp -d)
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/keydisk" "$TOOLS/keydisk.c" -lX11 -lXtst
DISPLAY_NO=:$((90 + $$ % 100))
Xvfb "$DISPLAY_NO" -screen 0 1600x1000x24 -noreset >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=$DISPLAY_NO
sleep 1
COUNT=${COUNT:-30}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for N in ${@:-1000 10000 50000}; do
    APP="$WORK/app$N"
    python3 bench/prepare_appdir.py build/appdir "$APP" "$N" 20000
    (cd "$APP" && XDG_SESSION_TYPE=x11 HOME="$WORK/home$N" XDG_CONFIG_HOME="$WORK/home$N/.config" exec "$ROOT/build/quillontrabeck") &
    PID=$!
    sleep 5 # start-up and the restore one second after it
    WIN=$(xdotool search --sync --onlyvisible --pid "$PID" | head -1)
    xdotool windowfocus --sync "$WIN"
    "$WORK/keydisk" x11 "$APP" autosave.json "$COUNT" "$WORK/out$N" "$PID" >/dev/null
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    python3 - "$WORK/out$N" "$N" <<'PY'
import re, statistics, sys
ms, cpu = [], []
for line in open(sys.argv[1]):
    latency = re.search(r"latency_ms ([-\d.]+)", line)
    oncpu = re.search(r"main_oncpu_ms ([-\d.]+)", line)
    if latency:
        ms.append(float(latency.group(1)))
    if oncpu:
        cpu.append(float(oncpu.group(1)))
ms.sort()
if not ms:
    print(sys.argv[2], "contacts: no figures (see", sys.argv[1] + ")")
else:
    p95 = ms[min(len(ms) - 1, len(ms) * 95 // 100)]
    print(f"{sys.argv[2]:>6} contacts: Return -> autosave.json median {statistics.median(ms):.1f} ms, p95 {p95:.1f} ms"
          + (f", main thread on CPU median {statistics.median(cpu):.1f} ms" if cpu else ""))
PY
    head -3 "$WORK/out$N" | sed 's/^/    raw: /'
done
