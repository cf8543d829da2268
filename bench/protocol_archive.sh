#!/usr/bin/env bash
# Pages of the protocol archive (GET /protocols/) of kalvor-backend over 100 000 stored protocols,
# against the same page query run directly on the same database with Python's sqlite3 in this
# run. Each protocol carries a request and a file of BENCH_BODY_BYTES each, so that a page which
# read them would show at once. Prints the median milliseconds of both per page and their ratio
# (goal: every page of the backend within 20 ms, the request over HTTP included).
#   bench/protocol_archive.sh      (BENCH_PROTOCOLS, BENCH_BODY_BYTES, BENCH_RUNS to change sizes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
protocols=${BENCH_PROTOCOLS:-100000}
body_bytes=${BENCH_BODY_BYTES:-8192}
runs=${BENCH_RUNS:-50}
python=/usr/bin/python3

free_port() {
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

build="$root/build/bench-archive"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_TESTS=OFF \
  -DKALVOR_WITH_SERVER=OFF -DKALVOR_BUILD_WEB=OFF >/dev/null
cmake --build "$build" -j6 --target kalvor-backend >/dev/null

work=$(mktemp -d)
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_backend() {
  port=$(free_port)
  KALVOR_ADMIN_PASSWORD=bench "$build/bin/kalvor-backend" --listen "127.0.0.1:$port" \
    --db "$work/kalvor.db" 2>"$work/backend.log" &
  backend_pid=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$work/backend.log" && return
    sleep 0.1
  done
  echo "kalvor-backend did not start; see $work/backend.log" >&2
  exit 1
}

# The backend makes the schema; the archive is then filled directly, which is far quicker than
# producing each protocol. Ten templates, one protocol a minute from 2025-01-01 on.
start_backend
kill "$backend_pid" && wait "$backend_pid" 2>/dev/null || true
backend_pid=""
sqlite3 "$work/kalvor.db" <<SQL
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
INSERT INTO templates(id, name, created_at, updated_at)
  SELECT i, 'Шаблон ' || i, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z' FROM n;
INSERT INTO files(id, template_id, name, content, size, cells, created_at, updated_at)
  SELECT id, id, 't.xlsx', x'00', 1, '{}', created_at, updated_at FROM templates;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $protocols)
INSERT INTO protocols(template_id, file_id, created_at, sha256, size, cells, request, content)
  SELECT i % 10 + 1, i % 10 + 1,
         strftime('%Y-%m-%dT%H:%M:%fZ', '2025-01-01', '+' || i || ' minutes'),
         lower(hex(randomblob(32))), $body_bytes, 1,
         json_object('cells_to_update', json_object('A1', hex(randomblob($body_bytes / 2)))),
         randomblob($body_bytes)
  FROM n;
SQL
start_backend

"$python" - "$port" "$work/kalvor.db" "$protocols" "$runs" <<'PY'
import json, sqlite3, statistics, sys, time, urllib.request

port, db_path, total, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
db = sqlite3.connect(db_path)
pages = {
    "first page": ("limit=50&offset=0", "", (), 0),
    "last page": (f"limit=50&offset={total - 50}", "", (), total - 50),
    "one template": ("limit=50&offset=0&template_id=3", " WHERE template_id = ?", (3,), 0),
    "one day": ("limit=50&offset=0&from=2025-01-02&to=2025-01-02",
                " WHERE created_at >= ? AND created_at < ?", ("2025-01-02", "2025-01-03"), 0),
}

def median_ms(work):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        work()
        times.append((time.perf_counter() - started) * 1000)
    return statistics.median(times)

def backend(query):
    answer = urllib.request.urlopen(f"http://127.0.0.1:{port}/protocols/?{query}").read()
    assert b'"request"' not in answer
    return json.loads(answer)

def direct(where, values, offset):
    rows = db.execute(
        "SELECT p.id, p.template_id, t.name, p.file_id, p.created_at, p.sha256, p.size, p.cells "
        "FROM protocols p JOIN templates t ON t.id = p.template_id WHERE p.id IN "
        f"(SELECT id FROM protocols{where} ORDER BY id DESC LIMIT 50 OFFSET {offset}) "
        "ORDER BY p.id DESC", values).fetchall()
    count = db.execute(f"SELECT count(*) FROM protocols{where}", values).fetchone()
    return rows, count

body_bytes = db.execute("SELECT size FROM protocols LIMIT 1").fetchone()[0]
print(f"{total} protocols, each with a request and a file of {body_bytes} bytes")
print(f"{'page':<14} {'kalvor-backend ms':>18} {'sqlite3 direct ms':>18} {'ratio':>6}")
for name, (query, where, values, offset) in pages.items():
    assert len(backend(query)["protocols"]) == 50
    ours = median_ms(lambda: backend(query))
    peer = median_ms(lambda: direct(where, values, offset))
    print(f"{name:<14} {ours:>18.2f} {peer:>18.2f} {ours / peer:>6.1f}")
PY
