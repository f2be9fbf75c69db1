#!/bin/sh
# Start-up end to end (../shared/tools/mapwait.c): from exec to the first mapped
# window, then resident memory and CPU time after DELAY seconds, with a restored
# log of each size and a 20,000-line call list.
# usage: bench/mapwait.sh [CONTACTS...]   (default 1000 10000 50000)
# needs: cc, libx11-dev, xvfb, python3; the program built in build/
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
TOOLS=${TOOLS:-$ROOT/../shared/tools}
WORK=$(mktemp -d)
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/mapwait" "$TOOLS/mapwait.c" -lX11
DISPLAY_NO=:$((190 + $$ % 100))
Xvfb "$DISPLAY_NO" -screen 0 1600x1000x24 -noreset >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=$DISPLAY_NO
sleep 1
DELAY=${DELAY:-8}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for N in ${@:-1000 10000 50000}; do
    APP="$WORK/app$N"
    python3 bench/prepare_appdir.py build/appdir "$APP" "$N" 20000
    (cd "$APP" && XDG_SESSION_TYPE=x11 HOME="$WORK/home$N" XDG_CONFIG_HOME="$WORK/home$N/.config" \
        "$WORK/mapwait" "$DELAY" "$WORK/out$N" "$ROOT/build/quillontrabeck")
    echo "$N contacts:"
    grep -m1 '^map ' "$WORK/out$N" | sed 's/^/    first window: /' || echo "    no window mapped"
    grep '^at ' "$WORK/out$N" | sed 's/^/    /'
done
