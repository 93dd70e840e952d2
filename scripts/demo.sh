#!/usr/bin/env bash
# Sets everything up, builds velora and runs a new project made from the basic
# template in a temporary folder (removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target velora
velora="$PWD/build/release/velora"

demo=$(mktemp -d "${TMPDIR:-/tmp}/velora-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
cd "$demo"
echo "\$ velora new ola"
"$velora" new ola
cd ola
echo "\$ velora run"
"$velora" run
