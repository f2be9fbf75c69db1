#!/bin/sh
# Builds the fuzzers (preset "fuzz", clang) and runs each for the given seconds
# (default 20) on a copy of its seed corpus, so runs never grow fuzz/corpus.
# Fails on the first crash, leak, hang or out-of-memory; the input that shows it
# is kept in build-fuzz/findings/<name>/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake --preset fuzz $launcher >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=""
for corpus in fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    mkdir -p "$work/$name" "build-fuzz/findings/$name"
    cp "$corpus"* "$work/$name/"
    echo "== fuzz_$name for ${seconds}s"
    # -timeout: one input taking longer than 10 s is a hang; -rss_limit_mb: memory
    # beyond 2 GB is out-of-memory; leaks are found by ASan at the end of each input
    if ! "build-fuzz/fuzz/fuzz_$name" "$work/$name" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -detect_leaks=1 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/findings/$name/" \
            >"$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        failed="$failed $name"
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$work/$name.log" | tr '\n' ' '
        echo
    fi
done
if [ -n "$failed" ]; then
    echo "fuzzers that failed:$failed (inputs in build-fuzz/findings/)"
    exit 1
fi
echo "all fuzzers ran ${seconds}s without a finding"
