#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan, coverage instrumentation)
# in their own build directory and runs each, starting from its seed corpus in
# tests/fuzz/corpus/<target> and with the token dictionary tests/fuzz/settings.dict. Exits non-zero
# when a build fails or a fuzzer finds a crash, a sanitizer error, a leak, a hang (an input that
# takes longer than 10 s) or a broken invariant.
#
# Two modes:
# - by default (CI), each fuzzer runs a bounded number of inputs with a fixed seed, so that a run
#   can be repeated exactly;
# - with QUILLMOTE_FUZZ_MINUTES set (before a release), each fuzzer runs that many minutes in
#   QUILLMOTE_FUZZ_WORKERS processes at once, each with a seed of its own, drawn unless given; the
#   seeds are printed, the workers' logs kept in the build directory.
#
# Environment: QUILLMOTE_FUZZ_RUNS (inputs per fuzzer by default, default 20000), QUILLMOTE_FUZZ_SEED
# (the mutation seed, default 1 by default so that a run can be repeated, 0 draws a new one; in the
# long mode worker i takes this seed plus i, and unset draws them), QUILLMOTE_FUZZ_MINUTES (the long
# mode's minutes per fuzzer), QUILLMOTE_FUZZ_WORKERS (processes per fuzzer in the long mode, default
# 2), QUILLMOTE_FUZZ_BUILD_DIR (default build/fuzz), QUILLMOTE_FUZZ_JOBS (build parallelism, default
# 2), QUILLMOTE_ARTWORK_GENERATOR (a built artwork generator to use instead of compiling one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLMOTE_FUZZ_BUILD_DIR:-$root/build/fuzz}"
runs="${QUILLMOTE_FUZZ_RUNS:-20000}"
minutes="${QUILLMOTE_FUZZ_MINUTES:-}"
workers="${QUILLMOTE_FUZZ_WORKERS:-2}"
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

options=(-dict="$root/tests/fuzz/settings.dict" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

draw_seed()
{
    echo $(($(od -An -N4 -tu4 /dev/urandom) % 2147483647 + 1))
}

# New inputs go to a scratch corpus in the build directory; the seeds stay untouched.
fresh_corpus() # fuzzer
{
    local corpus="$build/corpus/$1"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    echo "$corpus"
}

run_bounded() # fuzzer
{
    local fuzzer="$1" corpus
    corpus="$(fresh_corpus "$fuzzer")"
    echo "=== $fuzzer: $runs inputs, seed ${QUILLMOTE_FUZZ_SEED:-1}"
    "$build/tests/fuzz/$fuzzer" "${options[@]}" -runs="$runs" -seed="${QUILLMOTE_FUZZ_SEED:-1}" \
        -artifact_prefix="$build/$fuzzer-" "$corpus" "$root/tests/fuzz/corpus/$fuzzer"
}

run_long() # fuzzer
{
    local fuzzer="$1" corpus first_seed pids=() seeds=() failed=0
    corpus="$(fresh_corpus "$fuzzer")"
    first_seed="${QUILLMOTE_FUZZ_SEED:-}"

    for ((i = 0; i < workers; ++i)); do
        seeds+=("$([ -n "$first_seed" ] && echo $((first_seed + i)) || draw_seed)")
    done

    echo "=== $fuzzer: $minutes minutes in $workers workers, seeds ${seeds[*]}"

    # The workers share the scratch corpus and pick up each other's finds as they go.
    for ((i = 0; i < workers; ++i)); do
        "$build/tests/fuzz/$fuzzer" "${options[@]}" -max_total_time=$((minutes * 60)) -seed="${seeds[i]}" \
            -artifact_prefix="$build/$fuzzer-worker$i-" "$corpus" "$root/tests/fuzz/corpus/$fuzzer" \
            >"$build/$fuzzer-worker$i.log" 2>&1 &
        pids+=($!)
    done

    for ((i = 0; i < workers; ++i)); do
        local log="$build/$fuzzer-worker$i.log" status=0
        wait "${pids[i]}" || status=$?
        echo "--- $fuzzer worker $i (seed ${seeds[i]}): exit status $status, log $log"
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true

        if [ "$status" -ne 0 ]; then
            tail -n 60 "$log"
            failed=1
        fi
    done

    return "$failed"
}

for fuzzer in "${fuzzers[@]}"; do
    if [ -n "$minutes" ]; then
        run_long "$fuzzer"
    else
        run_bounded "$fuzzer"
    fi
done
