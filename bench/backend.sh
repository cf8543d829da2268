#!/usr/bin/env bash
# Throughput of kalvor-backend's GET /templates/ (1000 templates of 20 elements each) on SQLite and
# on PostgreSQL, each against nginx serving the same answer as a static file, all measured with wrk
# on the loopback in this run. Prints requests per second, the ratios backend/nginx and
# PostgreSQL/SQLite (goal: at least 0.5 each) and the memory of both programs; then mixed writes
# under 50 connections on both engines; then the backend's memory while it builds the list of 1000
# and of 10000 templates (SQLite).
# Runs itself under scripts/with-postgres.sh, with a server that flushes its writes as SQLite does.
# Not part of CI; installs nginx and wrk with apt-get when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z ${KALVOR_TEST_POSTGRES_URL:-} ]]; then
  KALVOR_POSTGRES_DURABLE=1 exec "$root/scripts/with-postgres.sh" "$0" "$@"
fi
duration=${BENCH_DURATION:-10s}
connections=${BENCH_CONNECTIONS:-32}
write_connections=${BENCH_WRITE_CONNECTIONS:-50}
threads=${BENCH_THREADS:-4}

install_missing() {
  local missing=()
  command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || missing+=(nginx)
  command -v wrk >/dev/null || missing+=(wrk)
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

requests_per_second() {
  wrk -t"$threads" -c"$connections" -d"$duration" "$1" | awk '/Requests\/sec/ {print $2}'
}

# Requests per second of the mixed writes (writes.lua) against the backend, and how many of the
# answers were not 2xx.
writes_per_second() {
  wrk -t"$threads" -c"$write_connections" -d"$duration" -s "$work/writes.lua" \
    "http://127.0.0.1:$backend_port" -- "$1" |
    awk '/Non-2xx/ {refused = $NF} /Requests\/sec/ {rps = $2} END {printf "%s %d", rps, refused}'
}

install_missing
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_TESTS=OFF \
  -DKALVOR_WITH_SERVER=OFF >/dev/null
cmake --build "$build" -j6 --target kalvor-backend >/dev/null

work=$(mktemp -d)
# nginx's workers run as an unprivileged user and must be able to read the answer file.
chmod 755 "$work"
backend_pid=""
sqlite_pid="" # the SQLite backend waits while the PostgreSQL one is measured
nginx_pid=""
cleanup() {
  for pid in $backend_pid $sqlite_pid $nginx_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts kalvor-backend on the database $1 (its log named after $2) and waits until it listens.
start_backend() {
  backend_port=$(free_port)
  KALVOR_ADMIN_PASSWORD=bench "$build/bin/kalvor-backend" --listen "127.0.0.1:$backend_port" \
    --db "$1" 2>"$work/backend-$2.log" &
  backend_pid=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$work/backend-$2.log" && break
    sleep 0.1
  done
}

stop_backend() {
  kill "$backend_pid"
  wait "$backend_pid" || true
  backend_pid=""
}

# Adds templates FROM..TO-1 (20 text elements each) through the API, on one keep-alive connection.
add_templates() {
  python3 - "$backend_port" "$1" "$2" <<'PY'
import http.client, json, sys
port, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def element(t, e):
    return {"id": f"t{t}-e{e}", "type": "text", "label": f"Поле {e}", "name": f"Поле {e}",
            "placeholder": "", "required": False, "options": [],
            "targetCells": [{"sheet": "L", "cell": f"B{e + 1}"}], "order": e,
            "layout": {"x": 50 + 320 * (e % 3), "y": 50 + 100 * (e // 3), "width": 300,
                       "height": 80, "zIndex": 1}}
connection = http.client.HTTPConnection("127.0.0.1", int(port))
for t in range(first, last):
    body = {"name": f"Шаблон {t}", "description": "Поверка средства измерений",
            "elements": {f"t{t}-e{e}": element(t, e) for e in range(20)}, "order": t + 1}
    connection.request("POST", "/templates/", json.dumps(body),
                       {"Content-Type": "application/json"})
    answer = connection.getresponse()
    answer.read()
    if answer.status != 201:
        sys.exit(f"POST /templates/ answered {answer.status}")
PY
}

# Logs in as the administrator, creates a laboratory for the daily conditions and prints its id.
create_laboratory() {
  python3 - "$backend_port" <<'PY'
import http.client, json, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]))
def post(path, body, headers={}):
    connection.request("POST", path, json.dumps(body), {"Content-Type": "application/json", **headers})
    answer = connection.getresponse()
    answer.read()
    if answer.status not in (200, 201):
        sys.exit(f"POST {path} answered {answer.status}")
    return answer
cookie = post("/auth/login", {"password": "bench"}).getheader("Set-Cookie").split(";")[0]
connection.request("POST", "/laboratories/",
                   json.dumps({"name": "Лаборатория", "condition_types": [{"name": "Температура"}]}),
                   {"Content-Type": "application/json", "Cookie": cookie})
answer = connection.getresponse()
if answer.status != 201:
    sys.exit(f"POST /laboratories/ answered {answer.status}")
print(json.loads(answer.read())["id"])
PY
}

# MiB of a /proc/PID/status field (VmRSS: resident now, VmHWM: the peak since the last reset).
memory_mib() {
  awk -v field="$2:" '$1 == field {printf "%d", $2 / 1024}' "/proc/$1/status"
}

# Loads the list once more after a write and prints the answer's size, the backend's peak while it
# built the answer and what it keeps afterwards (the cached answer). "Before" still holds the
# previous list, which the rebuild lets go first; the goal is a peak under twice the answer.
list_memory() {
  curl -sf -X POST -H "Content-Type: application/json" -d '{"name": "Группа"}' \
    "http://127.0.0.1:$backend_port/groups/" >/dev/null
  local before size
  before=$(memory_mib "$backend_pid" VmRSS)
  echo 5 >"/proc/$backend_pid/clear_refs"
  size=$(curl -sf "http://127.0.0.1:$backend_port/templates/" | wc -c)
  awk -v n="$1" -v size="$size" -v before="$before" -v peak="$(memory_mib "$backend_pid" VmHWM)" \
    -v after="$(memory_mib "$backend_pid" VmRSS)" 'BEGIN {
      mib = size / 1048576
      printf "%5d templates: answer %.1f MiB, resident %d MiB before, %d MiB peak (+%.1f answers), %d MiB after\n",
        n, mib, before, peak, (peak - before) / mib, after }'
}

nginx_port=$(free_port)
mkdir -p "$work/www" "$work/tmp"
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp;
  scgi_temp_path $work/tmp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    default_type application/json;
  }
}
CONF
"$nginx_bin" -c "$work/nginx.conf" -p "$work" -g 'daemon off;' &
nginx_pid=$!
sleep 0.5

# A group, a standard and a day's conditions (a new day each time), then a read of the
# laboratories, whose answer stays the same size while the writes go on.
cat >"$work/writes.lua" <<'LUA'
local started = 0
function setup(thread)
  thread:set("number", started)
  started = started + 1
end
function init(args)
  laboratory = args[1]
  sent = 0
end
local json = {["Content-Type"] = "application/json"}
function request()
  sent = sent + 1
  local n = sent * 64 + number
  local kind = sent % 4
  if kind == 0 then
    return wrk.format("POST", "/groups/", json, string.format('{"name": "Группа %d"}', n))
  elseif kind == 1 then
    return wrk.format("POST", "/standards/", json,
      string.format('{"name": "Эталон %d", "range": "0–100 °C"}', n))
  elseif kind == 2 then
    return wrk.format("POST", "/daily-conditions/", json, string.format(
      '{"laboratory_id": "%s", "measurement_date": "%s", "conditions": {"condition_1": "21,5"}}',
      laboratory, os.date("!%Y-%m-%d", n * 86400)))
  end
  return wrk.format("GET", "/laboratories/")
end
LUA

# Measures GET /templates/ of the running backend against nginx serving its answer; prints the
# row and keeps the backend's requests per second in reads_$1.
measure_reads() {
  local file="$work/www/templates-$1.json"
  curl -sf "http://127.0.0.1:$backend_port/templates/" -o "$file"
  if ! curl -sf "http://127.0.0.1:$nginx_port/${file##*/}" | cmp -s - "$file"; then
    echo "nginx does not serve the answer file; see $work/nginx-error.log" >&2
    cat "$work/nginx-error.log" >&2
    exit 1
  fi
  local backend_rps nginx_rps
  backend_rps=$(requests_per_second "http://127.0.0.1:$backend_port/templates/")
  nginx_rps=$(requests_per_second "http://127.0.0.1:$nginx_port/${file##*/}")
  printf -v "reads_$1" %s "$backend_rps"
  awk -v engine="$1" -v size="$(stat -c %s "$file")" -v b="$backend_rps" -v n="$nginx_rps" \
    -v memory="$(memory_mib "$backend_pid" VmRSS)" 'BEGIN {
      printf "%-10s %9d %10.0f %10.0f %8.2f %10d\n", engine, size, b, n, b / n, memory }'
}

# Runs the mixed writes against the running backend; keeps "REQ/S NON-2XX" in writes_$1.
measure_writes() {
  local laboratory
  laboratory=$(create_laboratory)
  printf -v "writes_$1" %s "$(writes_per_second "$laboratory")"
}

echo "GET /templates/ with 1000 templates, $connections connections (goal: backend/nginx >= 0.5):"
echo "engine      answer B  backend/s    nginx/s    ratio  backend MiB"
start_backend "$work/kalvor.db" sqlite
add_templates 0 1000
measure_reads sqlite
measure_writes sqlite
sqlite_pid=$backend_pid
sqlite_port=$backend_port

start_backend "$KALVOR_TEST_POSTGRES_URL" postgres
add_templates 0 1000
measure_reads postgres
measure_writes postgres
stop_backend

echo "nginx memory: $(ps -o rss= --ppid "$nginx_pid" -p "$nginx_pid" |
  awk '{sum += $1} END {printf "%d", sum / 1024}') MiB"
awk -v p="$reads_postgres" -v s="$reads_sqlite" \
  'BEGIN { printf "ratio PostgreSQL/SQLite for GET /templates/: %.2f (goal >= 0.5)\n", p / s }'
read -r sqlite_writes sqlite_refused <<<"$writes_sqlite"
read -r postgres_writes postgres_refused <<<"$writes_postgres"
echo "mixed writes (group, standard, day's conditions, read), $write_connections connections:"
echo "  SQLite:     $sqlite_writes req/s ($sqlite_refused answers not 2xx)"
echo "  PostgreSQL: $postgres_writes req/s ($postgres_refused answers not 2xx)"
awk -v p="$postgres_writes" -v s="$sqlite_writes" 'BEGIN { printf "  ratio PostgreSQL/SQLite: %.2f\n", p / s }'

backend_pid=$sqlite_pid
backend_port=$sqlite_port
echo "memory of GET /templates/ on SQLite (goal: peak under twice the answer above the resident before):"
list_memory 1000
add_templates 1000 10000
list_memory 10000
