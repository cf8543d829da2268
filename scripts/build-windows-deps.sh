#!/usr/bin/env bash
# Builds the libraries both Windows programs link statically — zlib, libzip, pugixml, OpenSSL and
# SQLite — from Debian's signed source packages with the mingw-w64 toolchain, into
# build/windows/deps/<package>_<version>-<recipe>/. A library already built from the same source
# version by the same recipe is kept, so only the first run pays for the builds.
# Prints the folders, one per line, as NAME=FOLDER for scripts/build-windows.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/windows/deps"
sources="$root/build/windows/sources"
host=x86_64-w64-mingw32
jobs=8
# The recipe: this file, the toolchain file and the compiler's version.
recipe=$({ cat "$0" "$root/cmake/mingw-w64.cmake"; "$host-gcc-posix" -dumpfullversion; } |
  sha256sum | cut -c1-8)
mkdir -p "$deps" "$sources"

log() { echo "windows deps: $*" >&2; }

# The newest source version apt knows, e.g. 1:1.2.13.dfsg-1, as apt-get source would fetch it.
source_version() {
  local version
  version=$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1)
  [[ -n $version ]] || {
    log "no source package '$1': is the deb-src entry of scripts/build-windows.sh in place?"
    exit 1
  }
  echo "$version"
}

# Unpacks the source package (signatures checked by dpkg-source) and prints its folder.
unpack_source() {
  local package=$1 version=$2 work="$sources/$1_${2#*:}"
  if [[ ! -f $work/.unpacked ]]; then
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq "$package=$version" >&2) ||
      { log "apt-get source $package=$version failed"; exit 1; }
    touch "$work/.unpacked"
  fi
  find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# Runs build_<name> once per source version and recipe; prints NAME=PREFIX. The build functions
# chain their commands with &&, because -e is off inside a function whose failure is tested.
dependency() {
  local name=$1 package=$2 version prefix started
  version=$(source_version "$package")
  # Without the version's epoch: make cannot work in a folder whose path has a colon.
  prefix="$deps/${package}_${version#*:}-$recipe"
  if [[ ! -f $prefix/.built ]]; then
    started=$SECONDS
    log "building $package $version"
    rm -rf "$deps/${package}_"* # builds of other versions or recipes
    "build_$name" "$(unpack_source "$package" "$version")" "$prefix" >"$sources/$name.log" 2>&1 ||
      { log "building $package failed; the last lines of $sources/$name.log:"; tail -n 30 "$sources/$name.log" >&2; exit 1; }
    touch "$prefix/.built"
    log "built $package in $((SECONDS - started)) s"
  fi
  echo "$name=$prefix"
}

cmake_cross() {
  local source=$1 prefix=$2
  shift 2
  cmake -G Ninja -S "$source" -B "$source/build-windows" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$source/build-windows" -j "$jobs" &&
    cmake --install "$source/build-windows"
}

# Debian's zlib source has no Windows makefile; the library is its fifteen C files.
build_zlib() {
  local source=$1 prefix=$2 file
  mkdir -p "$source/build-windows" "$prefix/lib" "$prefix/include" &&
    for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
      inflate inftrees trees uncompr zutil; do
      "$host-gcc-posix" -O2 -c "$source/$file.c" -o "$source/build-windows/$file.o" || return 1
    done &&
    "$host-ar" rcs "$prefix/lib/libz.a" "$source"/build-windows/*.o &&
    install -m 644 -t "$prefix/include" "$source/zlib.h" "$source/zconf.h"
}

# A static libzip needs ZIP_STATIC in every user (no dllimport) and zlib on every link.
build_libzip() {
  local source=$1 prefix=$2
  cmake_cross "$source" "$prefix" -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a" \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF &&
    sed -i -e 's|^Cflags: \(.*\)|Cflags: \1 -DZIP_STATIC|' \
      -e "s|^Libs: \(.*\)|Libs: \1 -L$zlib/lib -lz|" \
      "$prefix/lib/pkgconfig/libzip.pc"
}

build_pugixml() {
  cmake_cross "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

build_openssl() {
  local source=$1 prefix=$2
  (cd "$source" &&
    ./Configure mingw64 no-shared no-tests no-module --cross-compile-prefix="$host-" \
      --prefix="$prefix" --libdir=lib &&
    make -j "$jobs" build_libs &&
    make install_dev)
}

# The amalgamation is generated on the host (it needs tclsh) and compiled for Windows.
build_sqlite() {
  local source=$1 prefix=$2
  (cd "$source" && ./configure --disable-tcl >/dev/null && make sqlite3.c) &&
    mkdir -p "$prefix/lib" "$prefix/include" &&
    "$host-gcc-posix" -O2 -DSQLITE_THREADSAFE=1 -c "$source/sqlite3.c" \
      -o "$source/sqlite3.o" &&
    "$host-ar" rcs "$prefix/lib/libsqlite3.a" "$source/sqlite3.o" &&
    install -m 644 -t "$prefix/include" "$source/sqlite3.h" "$source/sqlite3ext.h"
}

# libzip is built against zlib, so zlib comes first; the others are independent and run at once.
zlib=$(dependency zlib zlib | cut -d= -f2-)
echo "zlib=$zlib"
outputs=$(mktemp)
trap 'rm -f "$outputs"' EXIT
dependency libzip libzip >>"$outputs" &
dependency pugixml pugixml >>"$outputs" &
dependency openssl openssl >>"$outputs" &
dependency sqlite sqlite3 >>"$outputs" &
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
((failed == 0)) || { log "a dependency failed to build (see above)"; exit 1; }
cat "$outputs"
