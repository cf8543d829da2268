#!/usr/bin/env bash
# Installs everything, builds both programs, and runs Kalvor with our backend on its default
# SQLite store (data/kalvor.db, seeded with a demo laboratory on first start), or on the
# PostgreSQL database that KALVOR_DATABASE_URL names.
# Open http://localhost:1111/ afterwards; Ctrl+C stops both programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
(cd web && npm ci --no-audit --no-fund)
cmake --preset release
cmake --build --preset release

bin="$root/build/release/bin"
# The backend reads KALVOR_DATABASE_URL itself, which keeps the URL's password off the command line.
store=(--db data/kalvor.db)
[[ -n ${KALVOR_DATABASE_URL:-} ]] && store=()
"$bin/kalvor-backend" --listen 127.0.0.1:8000 "${store[@]}" --seed backend/seed/demo.json &
backend=$!
trap 'kill "$backend" 2>/dev/null || true' EXIT INT TERM
"$bin/kalvor" -port "${KALVOR_PORT:-1111}" -api http://127.0.0.1:8000
