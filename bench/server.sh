#!/usr/bin/env bash
# Compares kalvor with nginx configured the same way on loopback: static files with the
# start-page fallback, and /api/ forwarded to the same backend over kept-alive connections.
# Prints requests per second for four paths, resident memory, and the ratios kalvor / nginx.
# Installs nginx and wrk when they are missing. Not part of CI.
#   bench/server.sh [seconds per run, default 10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
duration=${1:-10}
connections=50
threads=4

need=()
command -v nginx >/dev/null || need+=(nginx)
command -v wrk >/dev/null || need+=(wrk)
if ((${#need[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d /tmp/kalvor-bench.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The tree both servers serve: the real front end when it is built, else one of the same shape.
tree=$root/web/dist
if [[ ! -f $tree/index.html ]]; then
  tree=$work/dist
  mkdir -p "$tree/assets"
  python3 - "$tree" <<'PY'
import pathlib, random, sys
tree = pathlib.Path(sys.argv[1])
random.seed(1)
words = ["const", "return", "function", "template", "protocol", "value", "=>", "{", "}", ";"]
(tree / "index.html").write_text(
    '<!doctype html>\n<html lang="ru"><head><meta charset="UTF-8" /><title>Kalvor</title>\n'
    '<script type="module" crossorigin src="/assets/index-bench.js"></script>\n'
    '<link rel="stylesheet" crossorigin href="/assets/index-bench.css"></head>\n'
    '<body><div id="root"></div></body></html>\n')
(tree / "assets" / "index-bench.js").write_text(" ".join(random.choice(words) for _ in range(120000)))
(tree / "assets" / "index-bench.css").write_text(".a{color:red}\n" * 3000)
PY
fi
chmod -R a+rX "$tree"
largest=$(cd "$tree" && find assets -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2)

echo "building a release kalvor over $tree"
cmake -S "$root" -B "$root/build/bench-server" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_TESTS=OFF \
  -DKALVOR_WITH_BACKEND=OFF -DKALVOR_WITH_XLSX=OFF -DKALVOR_BUILD_WEB=OFF \
  -DKALVOR_BENCH_TREE="$(dirname "$tree")/$(basename "$tree")" >/dev/null
# The tree generator embeds a folder's content under the name "dist" whatever the folder is called.
cmake --build "$root/build/bench-server" --target kalvor_bench -j 6 >/dev/null

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
backend_port=$(free_port)
nginx_port=$(free_port)
kalvor_port=$(free_port)

mkdir -p "$work/nginx/logs" "$work/nginx/temp"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/temp/body;
  proxy_temp_path $work/nginx/temp/proxy;
  fastcgi_temp_path $work/nginx/temp/fastcgi;
  uwsgi_temp_path $work/nginx/temp/uwsgi;
  scgi_temp_path $work/nginx/temp/scgi;
  include /etc/nginx/mime.types;
  sendfile on;
  keepalive_requests 100000;
  # The backend both servers forward to: a fixed JSON answer.
  server {
    listen 127.0.0.1:$backend_port;
    location / { default_type application/json; return 200 '[{"id":1,"name":"Манометр"}]'; }
  }
  upstream api { server 127.0.0.1:$backend_port; keepalive 64; }
  server {
    listen 127.0.0.1:$nginx_port;
    root $tree;
    location / { try_files \$uri /index.html; }
    location /api/ {
      proxy_pass http://api/;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host 127.0.0.1:$backend_port;
      proxy_set_header X-Forwarded-For \$remote_addr;
    }
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
nginx_master=$!
"$root/build/bench-server/bin/kalvor_bench" -port "$kalvor_port" -api "http://127.0.0.1:$backend_port" 2>"$work/kalvor.log" &
pids+=($!)
kalvor_pid=$!
sleep 1

rss_kib() { # resident memory of a process and its children, in KiB
  local total=0
  for pid in "$1" $(pgrep -P "$1" || true); do
    total=$((total + $(awk '/VmRSS/ {print $2}' "/proc/$pid/status")))
  done
  echo "$total"
}
rate() { # requests per second that wrk reaches on a URL
  wrk -t"$threads" -c"$connections" -d"${duration}s" "$1" | awk '/Requests\/sec/ {print $2}'
}
peak_rss_during() { # runs a command while sampling the resident memory of a process
  local pid=$1 peak=0 sample
  shift
  "$@" >"$work/rate" &
  local runner=$!
  while kill -0 "$runner" 2>/dev/null; do
    sample=$(rss_kib "$pid")
    ((sample > peak)) && peak=$sample
    sleep 0.5
  done
  wait "$runner"
  echo "$peak"
}

kalvor_idle=$(rss_kib "$kalvor_pid")
nginx_idle=$(rss_kib "$nginx_master")
printf '\n%-34s %12s %12s %8s\n' "requests per second ($connections connections)" kalvor nginx ratio
declare -A kalvor_peak nginx_peak
for row in "start page|/" "largest asset|/$largest" "client route|/templates/7/edit" "proxied /api/|/api/templates/"; do
  name=${row%%|*}
  path=${row#*|}
  kalvor_peak[$name]=$(peak_rss_during "$kalvor_pid" rate "http://127.0.0.1:$kalvor_port$path")
  k=$(cat "$work/rate")
  nginx_peak[$name]=$(peak_rss_during "$nginx_master" rate "http://127.0.0.1:$nginx_port$path")
  n=$(cat "$work/rate")
  printf '%-34s %12.0f %12.0f %8.2f\n' "$name" "$k" "$n" "$(awk -v a="$k" -v b="$n" 'BEGIN {print a / b}')"
done
mib() { awk -v k="$1" 'BEGIN {print k / 1024}'; }
max_of() { local m=0; for v in "$@"; do ((v > m)) && m=$v; done; echo "$m"; }
kalvor_load=$(max_of "${kalvor_peak[@]}")
nginx_load=$(max_of "${nginx_peak[@]}")
printf '\n%-34s %12s %12s\n' "resident memory (MiB)" kalvor nginx
printf '%-34s %12.1f %12.1f\n' "idle" "$(mib "$kalvor_idle")" "$(mib "$nginx_idle")"
printf '%-34s %12.1f %12.1f\n' "under load (peak)" "$(mib "$kalvor_load")" "$(mib "$nginx_load")"
echo
echo "goals: static rows >= 1.00, proxied row >= 0.90, kalvor idle memory < 8 MiB"
