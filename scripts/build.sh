#!/usr/bin/env bash
# Configures and builds. Used by run.sh and test.sh.
#
#   scripts/build.sh              build/: everything, with the system's gcc
#   scripts/build.sh --sanitize   build-asan/: everything with AddressSanitizer and
#                                 UndefinedBehaviorSanitizer
#   scripts/build.sh --clang      build-clang/: everything with clang (the fuzzers and the web
#                                 build need the code to build with it), without the browser test
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
# Optimised without debug information: a third of the compile time went into debug information
# nobody reads in a test run (the sanitizer build, Debug, is the one to debug with).
flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")
case "${1:-}" in
    --sanitize)
        build_dir=build-asan
        flags=(-DCMAKE_BUILD_TYPE=Debug -DCUEPLAY_SANITIZE=ON -DCUEPLAY_BUILD_BENCH=OFF)
        ;;
    --clang)
        build_dir=build-clang
        export CC=clang CXX=clang++
        # No debug information: nobody debugs in that job, and leaving it out makes the build a
        # fifth shorter.
        flags=(-DCMAKE_BUILD_TYPE=Release -DCUEPLAY_BUILD_BENCH=OFF -DCUEPLAY_BROWSER_TEST=OFF)
        ;;
esac
cmake -S . -B "$build_dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
