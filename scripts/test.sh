#!/usr/bin/env bash
# Builds everything and runs every test: the Release build's full suite, the same suite under
# AddressSanitizer + UBSan, the threading tests under ThreadSanitizer, the fuzzers and the
# formatting check. Exits non-zero on the first failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"

# ccache, when installed, shares objects between clones and build folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
jobs="$(nproc)"
test_targets=(dsp_tests processor_tests resources_tests editor_tests host_behaviour_tests host_threading_tests)
# The sanitizer builds and the fuzzers draw the artwork with the Release build's generator.
artwork_generator="$root/build/release/tools/artwork-generator/quillmote-artwork"
sanitizer_options="$root/tests/sanitizers"

configure_and_build() # build-dir sanitizer [targets...]
{
    local dir="$1" sanitizer="$2"
    shift 2
    local options=(-DCMAKE_BUILD_TYPE=Release -DQUILLMOTE_BUILD_BENCH=ON)
    if [ -n "$sanitizer" ]; then
        # Light optimisation and line tables only: readable reports, quicker to compile.
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOTE_BUILD_BENCH=OFF
            -DQUILLMOTE_ARTWORK_GENERATOR="$artwork_generator"
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
    fi
    cmake -S "$root" -B "$dir" -G Ninja -DQUILLMOTE_SANITIZER="$sanitizer" "${options[@]}"
    if [ $# -gt 0 ]; then
        cmake --build "$dir" --parallel "$jobs" --target "$@"
    else
        cmake --build "$dir" --parallel "$jobs"
    fi
}

run_tests() # build-dir [ctest arguments...]
{
    local dir="$1"
    shift
    # -noreset: the tests connect and leave side by side, and a server that resets whenever its last
    # client leaves would cut off one that arrives meanwhile.
    xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" \
        ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600 "$@"
}

echo "=== Release build and tests"
configure_and_build build/release ""
run_tests build/release

echo "=== AddressSanitizer + UBSan build and tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_options/ubsan.supp"
export LSAN_OPTIONS="suppressions=$sanitizer_options/lsan.supp:print_suppressions=0"
configure_and_build build/asan address "${test_targets[@]}"
run_tests build/asan
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "=== ThreadSanitizer build and threading tests"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$sanitizer_options/tsan.supp"
configure_and_build build/tsan thread dsp_tests processor_tests host_threading_tests
run_tests build/tsan -R ThreadingTest
unset TSAN_OPTIONS

echo "=== Fuzzers"
QUILLMOTE_FUZZ_JOBS="$jobs" QUILLMOTE_ARTWORK_GENERATOR="$artwork_generator" "$root/scripts/run-fuzzers.sh"

echo "=== Formatting"
"$root/scripts/check-format.sh"

echo "test.sh: all tests passed"
