#!/usr/bin/env bash
# Cross-builds both Windows programs (scripts/build-windows.sh) and runs their smoke test under
# Debian's wine64, headless, in a wine prefix of its own under build/windows. Writes a JUnit
# report, one test case per check, to build/test-results/windows.xml (or to $1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
report=${1:-$root/build/test-results/windows.xml}
out="$root/build/windows"
mkdir -p "$(dirname "$report")"

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }
for p in wine64 python3 python3-openpyxl; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "installing $p"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "$p"
  fi
done

bash scripts/build-windows.sh

export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
export WINE64=/usr/lib/wine/wine64
started=$SECONDS
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "preparing the wine prefix $WINEPREFIX"
  timeout 300 "$WINE64" wineboot --init >/dev/null 2>&1 ||
    { echo "wine64 could not prepare $WINEPREFIX (wineboot failed or took over 300 s)"; exit 1; }
fi
status=0
# Debian's python3, which python3-openpyxl serves.
timeout 600 /usr/bin/python3 scripts/windows_smoke.py "$out/build/bin" "$out/dist" \
  "$root/../shared/fixtures/xlsx" "$report" || status=$?
# wineserver lingers for a few seconds after the last program; it is ours, so end it now.
timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "windows smoke test: $((SECONDS - started)) s, report in $report"
exit "$status"
