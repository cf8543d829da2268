#!/usr/bin/env bash
# Compares kalvor with nginx configured the same way on loopback: static files with the
# start-page fallback, and /api/ forwarded to the same backend over kept-alive connections.
# Prints requests per second for four paths, resident memory, and the ratios kalvor / nginx.
# Each path is measured in three runs; a run gives both servers the same seconds in slices of
# a second, taken in turns, so that load from other work on the machine falls on both alike. The
# ratio of each run and their spread are printed. Installs nginx and wrk when they are missing.
# Not part of CI.
#   bench/server.sh [seconds per server and run, default 6]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
duration=${1:-6}
slice=1
runs=3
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
rate() { # requests per second that wrk reaches on a URL in one slice
  wrk -t"$threads" -c"$connections" -d"${slice}s" "$1" | awk '/Requests\/sec/ {print $2}'
}
sample_peak_rss() { # records the peak resident memory of a process in a file until killed
  local pid=$1 file=$2 peak=0 sample
  while true; do
    sample=$(rss_kib "$pid")
    ((sample > peak)) && peak=$sample && echo "$peak" >"$file"
    sleep 0.5
  done
}
# One run on a path: both servers in turns, the first to go changing with every slice. Prints the
# mean rates of kalvor and nginx.
run_both() {
  local path=$1 kalvor_sum=0 nginx_sum=0 slices=$(((duration + slice - 1) / slice)) i k n
  for ((i = 0; i < slices; i++)); do
    if ((i % 2 == 0)); then
      k=$(rate "http://127.0.0.1:$kalvor_port$path")
      n=$(rate "http://127.0.0.1:$nginx_port$path")
    else
      n=$(rate "http://127.0.0.1:$nginx_port$path")
      k=$(rate "http://127.0.0.1:$kalvor_port$path")
    fi
    kalvor_sum=$(awk -v a="$kalvor_sum" -v b="$k" 'BEGIN {print a + b}')
    nginx_sum=$(awk -v a="$nginx_sum" -v b="$n" 'BEGIN {print a + b}')
  done
  awk -v a="$kalvor_sum" -v b="$nginx_sum" -v n="$slices" 'BEGIN {print a / n, b / n}'
}

kalvor_idle=$(rss_kib "$kalvor_pid")
nginx_idle=$(rss_kib "$nginx_master")
echo "0" >"$work/kalvor.peak"
echo "0" >"$work/nginx.peak"
sample_peak_rss "$kalvor_pid" "$work/kalvor.peak" &
pids+=($!)
sample_peak_rss "$nginx_master" "$work/nginx.peak" &
pids+=($!)

printf '\n%-30s %9s %9s %7s   %-16s %s\n' "requests per second ($connections conn.)" kalvor nginx ratio \
  "ratio per run" spread
for row in "start page|/" "largest asset|/$largest" "client route|/templates/7/edit" "proxied /api/|/api/templates/"; do
  name=${row%%|*}
  path=${row#*|}
  kalvor_total=0 nginx_total=0 ratios=()
  for ((run = 0; run < runs; run++)); do
    read -r k n <<<"$(run_both "$path")"
    kalvor_total=$(awk -v a="$kalvor_total" -v b="$k" 'BEGIN {print a + b}')
    nginx_total=$(awk -v a="$nginx_total" -v b="$n" 'BEGIN {print a + b}')
    ratios+=("$(awk -v a="$k" -v b="$n" 'BEGIN {printf "%.2f", a / b}')")
  done
  spread=$(printf '%s\n' "${ratios[@]}" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f-%.2f", lo, hi}')
  printf '%-30s %9.0f %9.0f %7.2f   %-16s %s\n' "$name" "$(awk -v a="$kalvor_total" -v r="$runs" 'BEGIN {print a / r}')" \
    "$(awk -v a="$nginx_total" -v r="$runs" 'BEGIN {print a / r}')" \
    "$(awk -v a="$kalvor_total" -v b="$nginx_total" 'BEGIN {print a / b}')" "${ratios[*]}" "$spread"
done
mib() { awk -v k="$1" 'BEGIN {print k / 1024}'; }
printf '\n%-30s %9s %9s\n' "resident memory (MiB)" kalvor nginx
printf '%-30s %9.1f %9.1f\n' "idle" "$(mib "$kalvor_idle")" "$(mib "$nginx_idle")"
printf '%-30s %9.1f %9.1f\n' "under load (peak)" "$(mib "$(cat "$work/kalvor.peak")")" "$(mib "$(cat "$work/nginx.peak")")"
echo
echo "goals: static rows >= 1.00, proxied row >= 0.90 in every run, kalvor idle memory < 8 MiB"
