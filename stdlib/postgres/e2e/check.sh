#!/usr/bin/env bash
# End-to-end check of the postgres package as Velora programs use it: builds
# and runs main.vel (a backend program with `import postgres`) with the velora
# program against a throw-away PostgreSQL server, and compares its output with
# expected.txt.
#
#   stdlib/postgres/e2e/check.sh [VELORA]
#
# VELORA is the velora executable (default: build/dev/velora, else velora on
# the PATH). Without VELORA_TEST_DATABASE_URL the check starts its own server
# through scripts/with_postgres.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)

velora=${1:-}
if [ -z "$velora" ]; then
  if [ -x "$repo/build/dev/velora" ]; then velora="$repo/build/dev/velora"; else velora=$(command -v velora || true); fi
fi
if [ -z "$velora" ] || [ ! -x "$velora" ]; then
  echo "velora não encontrado; passe o caminho do executável" >&2
  exit 2
fi
velora=$(cd "$(dirname "$velora")" && pwd)/$(basename "$velora")

if [ -z "${VELORA_TEST_DATABASE_URL:-}" ]; then
  exec "$repo/scripts/with_postgres.sh" "$here/check.sh" "$velora"
fi
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"

project=$(mktemp -d "${TMPDIR:-/tmp}/velora-test-pg-XXXXXX")
trap 'rm -rf "$project"' EXIT
mkdir "$project/src" "$project/tests"
printf '[project]\nname = "pgcheck"\nversion = "6.0.0"\n\n[build]\ntarget = "backend"\n' >"$project/velora.toml"
cp "$here/main.vel" "$project/main.vel"

(cd "$project" && "$velora" run) >"$project/output.txt"
if ! diff -u "$here/expected.txt" "$project/output.txt"; then
  echo "FALHOU: saída do programa difere de expected.txt" >&2
  exit 1
fi
echo "OK: programa com import postgres no PostgreSQL de teste"
