#!/usr/bin/env bash
# Sets everything up, builds velora and shows it at work on a sample project made
# in a temporary folder (removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target velora
velora="$PWD/build/release/velora"

demo=$(mktemp -d "${TMPDIR:-/tmp}/velora-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
mkdir -p "$demo/ola/src" "$demo/ola/tests"
printf '[project]\nname = "ola"\nversion = "6.0.0"\n\n[build]\ntarget = "basic"\n' > "$demo/ola/velora.toml"
printf 'fn main() {\n    print("Olá, Velora!")\n}\n' > "$demo/ola/main.vel"

cd "$demo/ola"
echo "\$ velora info"
"$velora" info
echo "\$ velora tokens"
"$velora" tokens
