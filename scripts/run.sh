#!/usr/bin/env bash
# Installs what is needed, builds, and opens the example module (Hydraulic Return Filter Change)
# from the content host the build lays out. Arguments, when given, go to 'cueplay play' instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
example=(--content-host build/examples/content-host --module returnfilter)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if [ $# -eq 0 ]; then
        set -- "${example[@]}"
    fi
    exec build/cueplay play "$@"
fi
if [ $# -gt 0 ]; then
    exec build/cueplay play --headless "$@"
fi
echo "run: no display found; a scripted learner plays the example module without a window (about"
echo "     two minutes: training, then a test run). Set DISPLAY to get a window."
# The learner clicks the picture's parts where they are drawn, so the run draws (off screen).
exec build/cueplay play "${example[@]}" --script tests/app/return-filter-learner.txt
