#!/usr/bin/env bash
# Installs every system package that building, running and testing Kalvor needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # C++ toolchain and libraries
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev libssl-dev libgtest-dev libgmock-dev
  libsqlite3-dev sqlite3 libzip-dev libpugixml-dev zlib1g-dev
  # PostgreSQL: the client library, and a server that the tests start in a temporary folder
  libpq-dev postgresql
  # front end and browser tests
  nodejs npm chromium
  # independent readers of generated workbooks
  python3 python3-openpyxl libreoffice-calc-nogui
  # tools the tests drive
  curl ca-certificates procps openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# A machine may come with its own node and npm; keep them rather than pulling Debian's older ones.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
