#!/usr/bin/env bash
# Installs what is needed, builds, and runs the player. Extra arguments go to 'cueplay play'.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/cueplay play "$@"
fi
echo "run: no display found; running headless for 5 seconds (set DISPLAY to get a window)"
exec build/cueplay play --headless --frames 300 "$@"
