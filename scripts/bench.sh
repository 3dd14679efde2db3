#!/usr/bin/env bash
# Builds quillmote-bench in Release and runs it: prints the performance table, the ratios and the
# targets for one run on this machine. Extra arguments go to the program (--micro runs the
# Google Benchmark micro-benchmarks instead, --real-time only the small-block and real-time runs).
# Not run by the tests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMOTE_BENCH_BUILD_DIR:-$root/build/bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMOTE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target quillmote-bench -j "${QUILLMOTE_BUILD_JOBS:-4}"
# QUILLMOTE_BENCH_CPU=N pins the whole run to processor N.
pin=()
if [ -n "${QUILLMOTE_BENCH_CPU:-}" ]; then
    pin=(taskset -c "$QUILLMOTE_BENCH_CPU")
fi
"${pin[@]}" "$build/bench/quillmote-bench" "$@"
