#!/usr/bin/env bash
# Throughput of kalvor-backend's GET /templates/ (1000 templates of 20 elements each) against nginx
# serving the same answer as a static file, both measured with wrk on the loopback in this run.
# Prints requests per second of both, their ratio (goal: at least 0.5) and the memory of both;
# then the backend's memory while it builds the list of 1000 and of 10000 templates.
# Not part of CI; installs nginx and wrk with apt-get when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
duration=${BENCH_DURATION:-10s}
connections=${BENCH_CONNECTIONS:-32}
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
nginx_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

backend_port=$(free_port)
KALVOR_ADMIN_PASSWORD=bench "$build/bin/kalvor-backend" --listen "127.0.0.1:$backend_port" \
  --db "$work/kalvor.db" 2>"$work/backend.log" &
backend_pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/backend.log" && break
  sleep 0.1
done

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

add_templates 0 1000

mkdir -p "$work/www"
curl -sf "http://127.0.0.1:$backend_port/templates/" -o "$work/www/templates.json"

nginx_port=$(free_port)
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
mkdir -p "$work/tmp"
"$nginx_bin" -c "$work/nginx.conf" -p "$work" -g 'daemon off;' &
nginx_pid=$!
sleep 0.5
if ! curl -sf "http://127.0.0.1:$nginx_port/templates.json" | cmp -s - "$work/www/templates.json"; then
  echo "nginx does not serve the answer file; see $work/nginx-error.log" >&2
  cat "$work/nginx-error.log" >&2
  exit 1
fi

size=$(stat -c %s "$work/www/templates.json")
backend_rps=$(requests_per_second "http://127.0.0.1:$backend_port/templates/")
nginx_rps=$(requests_per_second "http://127.0.0.1:$nginx_port/templates.json")

echo "answer size:              $size bytes"
echo "kalvor-backend req/s:     $backend_rps"
echo "nginx (static file) req/s: $nginx_rps"
awk -v b="$backend_rps" -v n="$nginx_rps" 'BEGIN { printf "ratio backend/nginx:      %.2f (goal >= 0.5)\n", b / n }'
echo "kalvor-backend memory:    $(memory_mib "$backend_pid" VmRSS) MiB resident;" \
  "nginx: $(ps -o rss= --ppid "$nginx_pid" -p "$nginx_pid" | awk '{sum += $1} END {printf "%d", sum / 1024}') MiB"
echo "memory of GET /templates/ (goal: peak under twice the answer above the resident before):"
list_memory 1000
add_templates 1000 10000
list_memory 10000
