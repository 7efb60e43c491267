#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing cueplay need. Safe to run again.
# Works as root or through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core
    xvfb xauth ffmpeg mpv libmpv-dev
    libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libssl-dev
    zlib1g-dev libzip-dev zipcmp zipmerge ziptool
    libsecret-1-dev gnome-keyring dbus-daemon xdg-utils
    desktop-file-utils groff-base dpkg-dev
    # The browser build and its test: Emscripten, header-only libraries it compiles with, the
    # tools that unpack Debian's source packages, and the browser and Node.js (with npm) that test it.
    emscripten node-acorn libstb-dev chromium nodejs
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "setup: run as root or install sudo: the build needs Debian packages" >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
