#!/usr/bin/env bash
# Runs a command against a PostgreSQL server of its own: a new cluster in a temporary folder on a
# free loopback port, stopped and removed when the command ends. The command finds the server in
# KALVOR_TEST_POSTGRES_URL. Usage: scripts/with-postgres.sh COMMAND [ARGUMENTS...]
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $bindir/initdb ]] || { echo "PostgreSQL's server programs are not installed" >&2; exit 1; }

folder=$(mktemp -d /tmp/kalvor-postgres.XXXXXX)
chmod 755 "$folder"
# The server refuses to run as root; it runs as the postgres user that Debian's package creates.
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  chown postgres: "$folder"
  as_owner=(runuser -u postgres --)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

stop() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$folder"
}
trap stop EXIT

"${as_owner[@]}" "$bindir/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --no-sync \
  >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
# Durability is the engine's own concern; tests only need it to answer, so they skip the flushes.
# Benchmarks set KALVOR_POSTGRES_DURABLE=1 to have them, as SQLite has its own.
flushes="-c fsync=off"
[[ ${KALVOR_POSTGRES_DURABLE:-} == 1 ]] && flushes=""
"${as_owner[@]}" "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
  -o "-p $port -k $folder -c listen_addresses=127.0.0.1 $flushes -c max_connections=400" \
  start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }

export KALVOR_TEST_POSTGRES_URL="postgresql://postgres@127.0.0.1:$port/postgres"
"$@"
