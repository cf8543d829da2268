#!/usr/bin/env bash
# Cross-builds kalvor.exe and kalvor-backend.exe for Windows x86-64 with Debian's mingw-w64, each
# one self-contained program, into build/windows/build/bin/. Their libraries are built from
# Debian's source packages by scripts/build-windows-deps.sh and kept for the next run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/windows"
mkdir -p "$out"

step() { printf '\n--- windows build: %s ---\n' "$*"; }
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev tcl
  cmake ninja-build pkg-config g++ libboost1.81-dev nodejs npm)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # A machine's own node and npm serve as well as Debian's.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    local kept=()
    for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || kept+=("$p"); done
    missing=("${kept[@]}")
  fi
  local sources=/etc/apt/sources.list.d/kalvor-windows-src.sources
  if [[ ! -f $sources ]]; then
    echo "adding Debian's source packages to apt ($sources)"
    as_root tee "$sources" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root apt-get update -qq
  fi
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The same front end as the Linux build, in a folder of its own; rebuilt only when its sources
# are newer.
build_front_end() {
  local dist="$out/dist"
  if [[ -f $dist/index.html ]] &&
    [[ -z $(find web/src web/index.html web/package.json web/vite.config.* -newer "$dist/index.html" | head -n1) ]]; then
    echo "front end up to date in $dist"
    return
  fi
  [[ -d web/node_modules ]] || (cd web && npm ci --no-audit --no-fund)
  (cd web && npx vite build --outDir "$dist" --emptyOutDir)
}

# embed_tree runs during the build, so it is compiled for this machine.
build_host_embed_tree() {
  local tool="$out/host/embed_tree"
  if [[ ! -x $tool || tools/embed_tree.cpp -nt $tool ]]; then
    mkdir -p "$out/host"
    c++ -std=c++20 -O2 tools/embed_tree.cpp -o "$tool"
  fi
  echo "$tool"
}

started=$SECONDS
step "system packages"
install_packages

step "libraries (Debian sources, kept in $out/deps)"
declare -A dep
while IFS='=' read -r name prefix; do dep[$name]=$prefix; done < <(bash scripts/build-windows-deps.sh)

step "front end"
build_front_end

step "programs"
embed_tree=$(build_host_embed_tree)
# Boost's headers serve the Windows build as they are; only they are taken from the host.
mkdir -p "$out/boost-include"
ln -sfn /usr/include/boost "$out/boost-include/boost"

roots="${dep[zlib]};${dep[libzip]};${dep[pugixml]};${dep[openssl]};${dep[sqlite]}"
export PKG_CONFIG_LIBDIR="${dep[libzip]}/lib/pkgconfig"
export PKG_CONFIG_PATH=""
# CMake keeps the libraries it found; libraries built anew are looked up afresh.
fresh=()
[[ $(cat "$out/build/deps-roots" 2>/dev/null) == "$roots" ]] || fresh=(--fresh)
cmake "${fresh[@]}" -G Ninja -S . -B "$out/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$roots" -DOPENSSL_ROOT_DIR="${dep[openssl]}" \
  -DKALVOR_BOOST_INCLUDE_DIR="$out/boost-include" -DKALVOR_EMBED_TREE_EXECUTABLE="$embed_tree" \
  -DKALVOR_TESTS=OFF -DKALVOR_BUILD_WEB=OFF -DKALVOR_WEB_DIST="$out/dist"
echo "$roots" >"$out/build/deps-roots"
cmake --build "$out/build" -j 8 --target kalvor kalvor-backend

echo "built $out/build/bin/kalvor.exe and kalvor-backend.exe in $((SECONDS - started)) s"
