#!/bin/sh
# Builds and runs every benchmark; each prints its own figures.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh default
for bench in build/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    QT_QPA_PLATFORM=offscreen "$bench"
done
