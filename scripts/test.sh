#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Each form is a job of the test matrix of
# its own:
#
#   scripts/test.sh              built with the system's gcc, in build/
#   scripts/test.sh --sanitize   with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   scripts/test.sh --clang      built with clang, in build-clang/ (the fuzzers and the web build
#                                need the code to build with it); the browser test left out
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
build_dir=build
[ "${1:-}" = "--sanitize" ] && build_dir=build-asan
[ "${1:-}" = "--clang" ] && build_dir=build-clang
# The browser test plays the browser build in Chromium, driven by the npm packages that
# tests/web/package-lock.json pins. The clang job leaves both out: neither depends on the native
# compiler, the other jobs run them, and without them the clang job stays well inside CI's time.
if [ "${1:-}" != "--clang" ]; then
    bash scripts/build-web.sh
    if [ ! -d tests/web/node_modules ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
        npm ci --prefix tests/web --no-audit --no-fund
    fi
fi

# Tests that open a window get a virtual display of their own; the rest do not care.
cd "$build_dir"
export SDL_AUDIODRIVER=dummy
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j "$(nproc)"
fi
exec ctest --output-on-failure -j "$(nproc)"
