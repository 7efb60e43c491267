#!/usr/bin/env bash
# Builds the player for the browser (WebAssembly, Debian's Emscripten) into build-web/:
#   build-web/player/    index.html, cueplay-page.js, cueplay.js, cueplay.wasm, DejaVuSans.ttf
# Installs what it needs first (like the other scripts). zlib, pugixml and libzip are compiled for
# the browser from Debian's source packages, once; later runs reuse them. Safe to run again.
# Options: --jobs N (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=4
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs) jobs="$2"; shift 2 ;;
        -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "build-web: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done

bash scripts/setup.sh

out="$root/build-web"
third="$out/third-party"
prefix="$third/prefix"
mkdir -p "$third/src" "$prefix/include"
export NODE_PATH=/usr/share/nodejs
# Emscripten's cache of system libraries is Debian's, prebuilt; a user who may not write there
# (it takes a lock while compiling) works on a copy of it.
if [ -z "${EM_CACHE:-}" ] && [ ! -w "$(em-config CACHE)" ]; then
    [ -d "$out/emcache" ] || cp -r "$(em-config CACHE)" "$out/emcache"
    export EM_CACHE="$out/emcache"
fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# Debian's source packages: apt needs a deb-src entry for them.
fetch_source() {
    local package=$1
    local dir
    dir=$(find "$third/src" -maxdepth 1 -type d -name "${package}-[0-9]*" | head -n 1)
    if [ -n "$dir" ]; then
        echo "$dir"
        return
    fi
    if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
        local sources=/etc/apt/sources.list.d/debian.sources
        if [ -f "$sources" ] && ! grep -q 'deb-src' "$sources"; then
            echo "build-web: adding deb-src to $sources for Debian's source packages" >&2
            "${sudo[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
        fi
        "${sudo[@]}" apt-get update -qq >&2
    fi
    (
        cd "$third/src"
        # A security update's source may be gone from the archive while its binary is installed:
        # the release's own version then serves.
        apt-get source -qq "$package" >&2 2>/dev/null ||
            apt-get source -qq "$package/$(. /etc/os-release && echo "$VERSION_CODENAME")" >&2
    )
    find "$third/src" -maxdepth 1 -type d -name "${package}-[0-9]*" | head -n 1
}

build_cmake_project() {
    local name=$1 source=$2
    shift 2
    if [ -f "$third/$name.done" ]; then
        return
    fi
    echo "build-web: compiling $name for the browser"
    emcmake cmake -S "$source" -B "$third/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$third/$name.log"
    cmake --build "$third/build-$name" -j "$jobs" >>"$third/$name.log"
    cmake --install "$third/build-$name" >>"$third/$name.log"
    touch "$third/$name.done"
}

zlib_src=$(fetch_source zlib)
pugixml_src=$(fetch_source pugixml)
libzip_src=$(fetch_source libzip)
# Debian's zlib source leaves out what its CMake file names for Windows: its library is a plain
# list of C files, compiled here directly.
if [ ! -f "$third/zlib.done" ]; then
    echo "build-web: compiling zlib for the browser"
    mkdir -p "$third/build-zlib" "$prefix/lib"
    # zlib's own CMake run moves zconf.h aside; put it back if one ever ran on this tree.
    [ -f "$zlib_src/zconf.h" ] || cp "$zlib_src/zconf.h.included" "$zlib_src/zconf.h"
    objects=()
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
        trees uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$zlib_src/$f.c" -o "$third/build-zlib/$f.o"
        objects+=("$third/build-zlib/$f.o")
    done
    rm -f "$prefix/lib/libz.a"
    emar rcs "$prefix/lib/libz.a" "${objects[@]}"
    cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"
    touch "$third/zlib.done"
fi
build_cmake_project pugixml "$pugixml_src"
build_cmake_project libzip "$libzip_src" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
# Header-only libraries come straight from Debian's packages.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
ln -sfn /usr/include/stb "$prefix/include/stb"

emcmake cmake -S . -B "$out/cueplay" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUEPLAY_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$out/cueplay" -j "$jobs"
echo "build-web: the player is in build-web/player/ ($(du -sh "$out/player" | cut -f1))"
