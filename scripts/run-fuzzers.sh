#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan, coverage instrumentation)
# in their own build directory and runs each for a bounded number of inputs, starting from its
# seed corpus in tests/fuzz/corpus/<target>. Exits non-zero when a build fails or a fuzzer finds
# a crash, a sanitizer error, a leak or a broken invariant.
#
# Environment: QUILLMOTE_FUZZ_RUNS (inputs per fuzzer, default 20000), QUILLMOTE_FUZZ_SEED (the
# mutation seed, default 1 so that a run can be repeated; 0 draws a new one), QUILLMOTE_FUZZ_BUILD_DIR
# (default build/fuzz), QUILLMOTE_FUZZ_JOBS (build parallelism, default 2), QUILLMOTE_ARTWORK_GENERATOR
# (a built artwork generator to use instead of compiling one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLMOTE_FUZZ_BUILD_DIR:-$root/build/fuzz}"
runs="${QUILLMOTE_FUZZ_RUNS:-20000}"
seed="${QUILLMOTE_FUZZ_SEED:-1}"
jobs="${QUILLMOTE_FUZZ_JOBS:-2}"
fuzzers=(StateFuzzer PresetFuzzer)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Light optimisation and line tables only: quick to compile, readable reports.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUILLMOTE_FUZZ=ON -DQUILLMOTE_BUILD_BENCH=OFF \
    -DQUILLMOTE_ARTWORK_GENERATOR="${QUILLMOTE_ARTWORK_GENERATOR:-}"
cmake --build "$build" --parallel "$jobs" --target "${fuzzers[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

for fuzzer in "${fuzzers[@]}"; do
    # New inputs go to a scratch corpus in the build directory; the seeds stay untouched.
    corpus="$build/corpus/$fuzzer"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    echo "=== $fuzzer: $runs inputs"
    "$build/tests/fuzz/$fuzzer" -runs="$runs" -seed="$seed" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/$fuzzer-" -print_final_stats=1 \
        "$corpus" "$root/tests/fuzz/corpus/$fuzzer"
done
