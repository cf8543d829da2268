#!/usr/bin/env bash
# Installs everything, builds both programs with sanitizers, and runs every test suite:
# C++ unit and integration tests (ctest), fuzzers (briefly), the front end's unit tests,
# its integration tests against the real backend, and the browser end-to-end tests.
# Ends with one line "N passed, N failed" totalling every suite.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

results="$root/build/test-results"
rm -rf "$results"
mkdir -p "$results"
failed_steps=0

step() { printf '\n=== %s ===\n' "$*"; }
# A suite that could not even run counts as one failure.
broken() {
  echo "$1" >>"$results/broken.txt"
  failed_steps=$((failed_steps + 1))
}

step "installing system packages"
scripts/install-deps.sh || { echo "installing packages failed"; exit 1; }

step "installing front-end packages"
(cd web && npm ci --no-audit --no-fund) || { echo "npm ci failed"; exit 1; }

step "building (asan preset, front end included)"
if cmake --preset asan && cmake --build --preset asan; then
  export KALVOR_BIN="$root/build/asan/bin/kalvor"
  export KALVOR_BACKEND_BIN="$root/build/asan/bin/kalvor-backend"
  export ASAN_OPTIONS=detect_leaks=1
  # The type checks are built recoverable so that one test can let them pass; everywhere else
  # they stop the program like every other finding.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  step "C++ tests"
  ctest --preset asan -j "$(nproc)" --output-junit "$results/ctest.xml" || true
  [[ -f $results/ctest.xml ]] || broken ctest

  step "backend API tests again, against PostgreSQL"
  scripts/with-postgres.sh ctest --preset asan -j "$(nproc)" -L api \
    --output-junit "$results/ctest-postgres.xml" || true
  [[ -f $results/ctest-postgres.xml ]] || broken ctest-postgres

  step "front-end integration tests"
  (cd web && npx vitest run --config vitest.integration.config.ts \
    --reporter=default --reporter=junit --outputFile.junit="$results/web-integration.xml") || true
  [[ -f $results/web-integration.xml ]] || broken web-integration

  step "end-to-end tests"
  (cd web && PLAYWRIGHT_JUNIT_OUTPUT_NAME="$results/e2e.xml" npx playwright test --reporter=list,junit) || true
  [[ -f $results/e2e.xml ]] || broken e2e
  echo "failure screenshots and traces: $root/web/test-results"
else
  broken build
fi

step "front-end unit tests"
(cd web && npx vitest run --reporter=default --reporter=junit --outputFile.junit="$results/web-unit.xml") || true
[[ -f $results/web-unit.xml ]] || broken web-unit

step "front-end checks"
(cd web && npx tsc -b && npx eslint . && npx prettier --check .) || broken web-checks

step "fuzzing (briefly)"
if cmake --preset fuzz && cmake --build --preset fuzz; then
  ctest --preset fuzz -j "$(nproc)" --output-junit "$results/fuzz.xml" || true
  [[ -f $results/fuzz.xml ]] || broken fuzz
else
  broken fuzz-build
fi

step "Windows programs, cross-built, under wine"
bash scripts/test-windows.sh "$results/windows.xml" || true
[[ -f $results/windows.xml ]] || broken windows

step "summary"
python3 scripts/sum-junit.py "$results" "$failed_steps"
