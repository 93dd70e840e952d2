#!/usr/bin/env bash
# Runs the browser tests of the web library package: small Go programs built
# for WebAssembly, served on 127.0.0.1 and driven in headless Chromium.
# Needs scripts/setup_browser.sh to have run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
export GOWORK=off GOTOOLCHAIN=local

echo "== go vet (stdlib/web, js/wasm) =="
(cd stdlib && GOOS=js GOARCH=wasm go vet ./web/)

echo "== testes no navegador (tests/browser) =="
cd tests/browser
go vet ./...
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
go test -count=1 -timeout 10m -v ./... >"$log" 2>&1
status=$?
set -e
grep -vE '^=== (RUN|PAUSE|CONT|NAME)' "$log" || true
passed=$(grep -cE '^\s*--- PASS' "$log" || true)
failed=$(grep -cE '^\s*--- FAIL' "$log" || true)
echo "$passed passed, $failed failed"
exit "$status"
