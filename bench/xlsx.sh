#!/usr/bin/env bash
# Speed and peak memory of the Excel library against openpyxl, measured in the same run on the
# largest template fixture: reading its first sheet, and producing a protocol with 1000 changed
# cells. Prints seconds per run, peak resident memory and the ratios.
#   bench/xlsx.sh [RUNS]        (default 200 runs for kalvor-xlsx, a tenth of that for openpyxl)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
peer_runs=$(( runs / 10 > 0 ? runs / 10 : 1 ))
build="$root/build/bench-xlsx"
python=/usr/bin/python3

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_TESTS=OFF \
  -DKALVOR_WITH_SERVER=OFF -DKALVOR_WITH_BACKEND=OFF -DKALVOR_BUILD_WEB=OFF >/dev/null
cmake --build "$build" --target kalvor-xlsx -j6 >/dev/null
tool="$build/bin/kalvor-xlsx"

template=$(ls -S "$root"/../shared/fixtures/xlsx/*.xlsx | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1000 cells: a block of 100 rows by 10 columns, numbers and texts alternating.
"$python" - "$work/updates.json" <<'PY'
import json, sys
cells = {}
for row in range(1, 101):
    for column in "ABCDEFGHIJ":
        cells[f"{column}{row}"] = row * 1.5 if column in "ACEGI" else f"значение {column}{row}"
json.dump(cells, open(sys.argv[1], "w"), ensure_ascii=False)
PY

cat >"$work/peer.py" <<'PY'
import io, json, sys, time
import openpyxl
from openpyxl.cell.cell import MergedCell

mode, template, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def read():
    sheet = openpyxl.load_workbook(template).worksheets[0]
    return {c.coordinate: c.value for row in sheet.iter_rows() for c in row if c.value not in (None, "")}

updates = json.load(open(sys.argv[4])) if mode == "protocol" else {}

def protocol():
    book = openpyxl.load_workbook(template)
    sheet = book.worksheets[0]
    for address, value in updates.items():
        if not isinstance(sheet[address], MergedCell):  # openpyxl refuses to write into those
            sheet[address] = value
    sheet.print_area = "A1:H40"
    out = io.BytesIO()
    book.save(out)
    return out.getvalue()

work = read if mode == "read" else protocol
started = time.perf_counter()
for _ in range(runs):
    work()
print(f"seconds per run: {(time.perf_counter() - started) / runs}", file=sys.stderr)
PY

# Runs a command under GNU time; prints "SECONDS_PER_RUN PEAK_KB".
measure() {
  local log="$work/log"
  if ! /usr/bin/time -f 'peak %M' "$@" >/dev/null 2>"$log"; then
    echo "failed: $*" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "$(sed -n 's/^seconds per run: //p' "$log") $(sed -n 's/^peak //p' "$log")"
}

report() {
  local what=$1 ours=$2 peer=$3
  read -r our_seconds our_kb <<<"$ours"
  read -r peer_seconds peer_kb <<<"$peer"
  "$python" - "$what" "$our_seconds" "$our_kb" "$peer_seconds" "$peer_kb" <<'PY'
import sys
what, s, kb, ps, pkb = sys.argv[1], *map(float, sys.argv[2:])
print(f"{what}: kalvor-xlsx {s * 1000:.3f} ms, {kb / 1024:.1f} MiB peak; "
      f"openpyxl {ps * 1000:.3f} ms, {pkb / 1024:.1f} MiB peak; "
      f"speed ratio {ps / s:.1f}x (goal >= 20), memory ratio {kb / pkb:.2f} (goal < 1)")
PY
}

echo "template: $(basename "$template"), $runs runs (openpyxl: $peer_runs)"
report "read" "$(measure "$tool" read "$template" "$runs")" \
  "$(measure "$python" "$work/peer.py" read "$template" "$peer_runs")"
report "protocol with 1000 cells" \
  "$(measure "$tool" protocol "$template" "$work/updates.json" A1:H40 "$work/out.xlsx" "$runs")" \
  "$(measure "$python" "$work/peer.py" protocol "$template" "$peer_runs" "$work/updates.json")"
