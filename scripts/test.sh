#!/usr/bin/env bash
# Builds velora and runs every test: the unit and command-line suites in the dev
# build (warnings are errors) and again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a short libFuzzer run of each fuzz target
# (scripts/fuzz.sh); the Go tests of the library packages next to a
# throw-away PostgreSQL server, with the end-to-end database check of velora; and
# the browser tests in headless Chromium (the web package, and the frontend and
# fullstack templates built and served by velora).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
jobs=$(nproc)

echo "== tabelas Unicode =="
GOWORK=off GOTOOLCHAIN=local go run tools/unicodegen/main.go -check

for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # clang 19 (and its wasm-ld) first on PATH for the tests of `velora backend`.
  PATH="/usr/lib/llvm-19/bin:$PATH" ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz (libFuzzer, alguns segundos por alvo) =="
bash scripts/fuzz.sh

echo "== go test (stdlib) + PostgreSQL =="
export GOWORK=off GOTOOLCHAIN=local
(cd stdlib && go vet ./...)
scripts/with_postgres.sh bash -c 'cd stdlib && go test ./... && cd .. && stdlib/postgres/e2e/check.sh build/dev/velora'

echo "== navegador (pacote web e modelos frontend/fullstack) =="
bash scripts/setup_browser.sh
VELORA="$PWD/build/dev/velora" bash scripts/test_browser.sh

echo "Todos os testes passaram."
