#!/usr/bin/env bash
# The first command on a new machine: installs only what building and running
# velora needs, builds the velora program alone (release), then creates a project
# from the basic template in a temporary folder (removed at the end) and runs it.
# The build log goes to build/demo.log, named only when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
bash scripts/setup.sh
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"

mkdir -p build
log="$PWD/build/demo.log"
echo "Compilando o velora (release, $(nproc) núcleos)..."
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" --target velora; } >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "A compilação falhou; o registro completo está em $log" >&2
  exit 1
fi
velora="$PWD/build/release/velora"
echo "Pronto: $velora ($(($(date +%s) - start)) s)"

demo=$(mktemp -d "${TMPDIR:-/tmp}/velora-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
cd "$demo"
echo "\$ velora new ola"
"$velora" new ola
cd ola
echo "\$ velora run"
"$velora" run
