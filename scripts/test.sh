#!/usr/bin/env bash
# Builds velora and runs every test: the unit and command-line suites in the dev
# build (warnings are errors), the Go tests of the library packages, and the same
# suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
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
  ctest --preset "$preset" -j "$jobs"
done

echo "== go test (stdlib) =="
(cd stdlib && GOWORK=off GOTOOLCHAIN=local go vet ./... && GOWORK=off GOTOOLCHAIN=local go test ./...)
echo "Todos os testes passaram."
