#!/usr/bin/env bash
# Runs the tests of the language server (`velora lsp`) against build/dev/velora, or
# $VELORA: the conversation tests through the protocol library VS Code uses
# (tests/lsp/*.test.js, node's test runner; npm ci installs it from package-lock.json)
# and the end-to-end test in headless Neovim with its own LSP client
# (tests/lsp/nvim_e2e.lua, on a copy of tests/lsp/fixture). Needs node, npm and nvim
# (scripts/setup.sh --tests installs neovim). Every wait is bounded; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

velora=${VELORA:-build/dev/velora}
case $velora in /*) ;; *) velora=$PWD/$velora ;; esac
if [ ! -x "$velora" ]; then
  echo "velora não encontrado em $velora: compile antes (cmake --build --preset dev) ou defina VELORA" >&2
  exit 1
fi
for tool in node npm nvim; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool não encontrado: rode scripts/setup.sh --tests (nvim) e instale o Node.js (node, npm)" >&2
    exit 1
  fi
done

(cd tests/lsp && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

# Both parts run even when the first fails; the status tells whether either did.
status=0
echo "-- conversa pelo cliente vscode-languageserver-protocol"
(cd tests/lsp && VELORA="$velora" timeout 900 node --test --test-reporter=spec ./*.test.js) || status=1

echo "-- Neovim headless"
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cp -R tests/lsp/fixture/. "$project"
VELORA="$velora" PROJECT="$project" timeout 180 \
  nvim --headless -u NONE -i NONE -n -c "luafile tests/lsp/nvim_e2e.lua" || status=1
exit "$status"
