#!/usr/bin/env bash
# Builds both programs into build/NAME (release, no tests), with the front end built into
# build/NAME/dist, so that several people or agents can build and run end-to-end tests from one
# checkout without overwriting each other's web/dist. Prints the two variables the browser
# tests read.
#   scripts/dev-build.sh NAME [--no-web]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: scripts/dev-build.sh NAME [--no-web]}
out="$root/build/$name"
mkdir -p "$out"
if [[ ${2:-} != --no-web ]]; then
  (cd "$root/web" && npx vite build --outDir "$out/dist" --emptyOutDir --logLevel warn)
fi
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_TESTS=OFF \
  -DKALVOR_BUILD_WEB=OFF -DKALVOR_WEB_DIST="$out/dist" >/dev/null
cmake --build "$out" --target kalvor kalvor-backend
echo "export KALVOR_BIN=$out/bin/kalvor KALVOR_BACKEND_BIN=$out/bin/kalvor-backend"
