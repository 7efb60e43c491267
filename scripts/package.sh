#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package build/packages/cueplay_*.deb.
# Install it on a player machine with: sudo apt-get install ./cueplay_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
cpack -G DEB
ls -l packages/cueplay_*.deb
