#!/usr/bin/env bash
# Builds velora and runs every test: the unit and command-line suites in the dev
# build (warnings are errors) and again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a short libFuzzer run of each fuzz target
# (scripts/fuzz.sh); the Go tests of the library packages next to a
# throw-away PostgreSQL server, with the end-to-end database check of velora; and
# the browser tests in headless Chromium (the web package, and the frontend and
# fullstack templates built and served by velora); and velora.exe, cross-built with
# mingw-w64 and compared under wine with the Linux build (scripts/test_windows.sh).
# With --quick: only the dev build and its unit and command-line tests.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=
case "${1-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "uso: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then echo "uso: scripts/test.sh [--quick]" >&2; exit 2; fi

bash scripts/setup.sh --tests
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
jobs=$(nproc)

# The program must run on a machine without the libraries it is built with: only the
# C library and the system's own may be loaded.
check_portable() {
  command -v ldd >/dev/null 2>&1 || return 0
  local found
  found=$(ldd "$1" | grep -E 'lib(cpp-httplib|mimalloc|ssl|crypto|z|brotli[a-z]*|stdc\+\+)\.so' || true)
  if [ -n "$found" ]; then
    echo "$1 carrega bibliotecas que deveriam estar embutidas:" >&2
    echo "$found" >&2
    return 1
  fi
}

# Programs users get carry no symbol table: a release build, and whatever
# `cmake --install` installs.
check_stripped() {
  if readelf -S "$1" | grep -q '\.symtab'; then
    echo "$1 tem tabela de símbolos (deveria estar sem: strip)" >&2
    return 1
  fi
}

run_preset() {
  echo "== $1 =="
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  if [ "$1" != asan ]; then check_portable "build/$1/velora"; fi
  # clang 19 (and its wasm-ld) first on PATH for the tests of `velora backend`.
  PATH="/usr/lib/llvm-19/bin:$PATH" ctest --preset "$1" -j "$jobs"
}

if [ -n "$quick" ]; then
  run_preset dev
  echo "Testes rápidos passaram."
  exit 0
fi

echo "== tabelas Unicode =="
GOWORK=off GOTOOLCHAIN=local go run tools/unicodegen/main.go -check

for preset in dev asan; do
  run_preset "$preset"
done

echo "== instalação (cmake --install sem símbolos) =="
prefix=$(mktemp -d)
cmake --install build/dev --prefix "$prefix" >/dev/null
check_stripped "$prefix/bin/velora"
"$prefix/bin/velora" version
rm -rf "$prefix"

echo "== tipos contra o Go (mutantes dos programas do projeto, 60 s) =="
bash scripts/type_oracle.sh 60 1 build/dev

echo "== servidor de linguagem (velora lsp com o Neovim e com o cliente do VS Code) =="
bash scripts/test_lsp.sh

bash scripts/test_windows.sh

echo "== fuzz (libFuzzer, alguns segundos por alvo) =="
bash scripts/fuzz.sh

echo "== go test (stdlib) + PostgreSQL =="
export GOWORK=off GOTOOLCHAIN=local
(cd stdlib && go vet ./...)
scripts/with_postgres.sh bash -c 'cd stdlib && go test ./... && cd .. && stdlib/postgres/e2e/check.sh build/dev/velora'

echo "== editores (gramática e pacote da extensão do VS Code) =="
bash scripts/test_editors.sh

echo "== navegador (pacote web e modelos frontend/fullstack) =="
bash scripts/setup_browser.sh
VELORA="$PWD/build/dev/velora" bash scripts/test_browser.sh

echo "== primeiro comando do README (scripts/demo.sh) =="
demo_out=$(bash scripts/demo.sh)
echo "$demo_out"
check_stripped build/release/velora
# A few lines: the environment, the build, and the project made and run.
if [ "$(echo "$demo_out" | wc -l)" -gt 8 ] || [ "$(echo "$demo_out" | tail -n1)" != "Olá, Velora!" ]; then
  echo "scripts/demo.sh: saída inesperada" >&2
  exit 1
fi

echo "Todos os testes passaram."
