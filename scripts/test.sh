#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#
#   scripts/test.sh              gcc: every test; then the libraries, the player and the fuzz
#                                replays built with clang, and the replays run (so the code keeps
#                                building with clang, which the fuzzers and the web build use)
#   scripts/test.sh --sanitize   every test with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test.sh --clang      every test, built with clang
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
bash scripts/build.sh "$@"
build_dir=build
[ "${1:-}" = "--sanitize" ] && build_dir=build-asan
[ "${1:-}" = "--clang" ] && build_dir=build-clang

# Tests that open a window get a virtual display of their own; the rest do not care.
export SDL_AUDIODRIVER=dummy
ctest_args=(--output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
    (cd "$build_dir" && xvfb-run -a -s "-screen 0 1280x800x24" ctest "${ctest_args[@]}")
else
    (cd "$build_dir" && ctest "${ctest_args[@]}")
fi
[ $# -gt 0 ] && exit 0

bash scripts/build.sh --clang-libs
for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    "build-clang-libs/replay_$name" "$root/$corpus" >/dev/null || { echo "test: clang replay of $name failed" >&2; exit 1; }
done
echo "test: the clang build replays every fuzz corpus cleanly"
