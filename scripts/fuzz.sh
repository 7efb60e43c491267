#!/usr/bin/env bash
# Fuzzes the parsers that take outside input with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), each target starting from its committed corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]   one target, or every target in turn; 60 seconds each
#   scripts/fuzz.sh --list               the targets
#
# FUZZ_JOBS=N runs N fuzzing processes per target (default 1, at most 3: the machine is shared).
# Inputs that reach new code collect in build-fuzz/corpus/TARGET and are reused by later runs;
# findings (crashes, hangs over 10 s, memory over 2 GB) land in build-fuzz/findings/TARGET/. A
# finding, once minimised (build-fuzz/fuzz_TARGET -minimize_crash=1 -runs=10000 FILE) and fixed,
# belongs in fuzz/corpus/TARGET/ under a name that says what it is, so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build-fuzz
targets=()
for f in fuzz/targets/*.cpp; do
    targets+=("$(basename "$f" .cpp)")
done

usage() {
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    echo "targets: ${targets[*]}"
}

case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
esac

chosen=("${targets[@]}")
if [ $# -ge 1 ] && [ "$1" != all ]; then
    if [ ! -f "fuzz/targets/$1.cpp" ]; then
        echo "fuzz: no target '$1' (scripts/fuzz.sh --list)" >&2
        exit 2
    fi
    chosen=("$1")
fi
seconds=${2:-60}
jobs=${FUZZ_JOBS:-1}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ! [[ "$jobs" =~ ^[1-3]$ ]]; then
    echo "fuzz: SECONDS is a whole number and FUZZ_JOBS 1 to 3" >&2
    exit 2
fi
command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }

export CC=clang CXX=clang++
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUEPLAY_FUZZ=ON \
    -DCUEPLAY_BUILD_TESTS=OFF -DCUEPLAY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 3 --target fuzzers

# Larger inputs only slow the search; the committed regressions that are larger still replay whole
# in the test suite.
max_len() {
    case "$1" in
        bundle | image) echo 16384 ;;
        *) echo 4096 ;;
    esac
}

# Reports can name the sources; leaks are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

summary=()
status=0
for t in "${chosen[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    log="$build/logs/$t.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")"
          -artifact_prefix="$root/$findings/" -print_final_stats=1)
    [ -f "fuzz/dict/$t.dict" ] && args+=(-dict="$root/fuzz/dict/$t.dict")
    if [ "$jobs" -gt 1 ]; then
        args+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    echo "fuzz: $t for ${seconds}s with $jobs process(es); log in $log"
    # The fuzzer writes new inputs to the first folder and only reads the committed one.
    set +e
    (cd "$build/logs" && "$root/$build/fuzz_$t" "${args[@]}" "$root/$corpus" "$root/fuzz/corpus/$t") >"$log" 2>&1
    rc=$?
    set -e
    runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)
    [ -z "$runs" ] && runs=$(grep -oE '^#[0-9]+' "$log" | tr -d '#' | tail -1 || true)
    found=$(find "$findings" -type f | wc -l)
    summary+=("$(printf '%-14s %12s executions  %3d findings  exit %d' "$t" "${runs:-?}" "$found" "$rc")")
    [ "$rc" -ne 0 ] || [ "$found" -ne 0 ] && status=1
done
printf '%s\n' "${summary[@]}"
exit $status
