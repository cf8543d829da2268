#!/usr/bin/env bash
# Builds the Windows programs and packs them for a laboratory: build/windows/kalvor-windows-x64.zip
# with kalvor.exe, kalvor-backend.exe, the demo seed and a README in Russian.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out="$root/build/windows"

bash scripts/build-windows.sh

stage="$out/release/kalvor"
rm -rf "$out/release"
mkdir -p "$stage"
cp "$out/build/bin/kalvor.exe" "$out/build/bin/kalvor-backend.exe" "$stage/"
cp backend/seed/demo.json "$stage/demo.json"
# Windows line ends, so that every editor shows the README as it is meant.
sed 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"

archive="$out/kalvor-windows-x64.zip"
rm -f "$archive"
(cd "$out/release" && python3 -m zipfile -c "$archive" kalvor)
echo "packed $archive:"
python3 -m zipfile -l "$archive"
