#!/usr/bin/env bash
# The editor side of `velora lsp`: installs the pinned npm packages of the VS Code
# extension (editors/vscode, from its package-lock.json), runs the tests of its TextMate
# grammar and of extension.js, and packs the extension into build/editors/velora-<versão>.vsix.
# Needs Node.js 20 or newer with npm; Debian's packages are installed when node is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

need=()
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v npm >/dev/null 2>&1 || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "Instalando: ${need[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

# @vscode/vsce and the extension's tests need Node 20.
version=$(node --version)
major=${version#v}
major=${major%%.*}
if ! [ "$major" -ge 20 ] 2>/dev/null; then
  echo "Node.js $version é antigo demais; as extensões de editor precisam do Node.js 20 ou mais novo." >&2
  exit 1
fi

cd editors/vscode
# No package needs an install script; skipping them keeps the install to the files
# the registry ships.
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
node test/grammar.test.js
node test/extension.test.js

out="$root/build/editors"
mkdir -p "$out"
rm -f "$out"/velora-*.vsix
npx --no -- @vscode/vsce package --skip-license --allow-missing-repository --out "$out/"

# The package must hold the extension, its grammar and the language client, and
# leave the tests out.
vsix=$(ls "$out"/velora-*.vsix)
listing=$(python3 -m zipfile -l "$vsix")
for entry in extension/package.json extension/extension.js extension/language-configuration.json \
  extension/syntaxes/velora.tmLanguage.json extension/node_modules/vscode-languageclient/node.js; do
  if ! grep -q "^$entry " <<<"$listing"; then
    echo "$vsix não contém $entry" >&2
    exit 1
  fi
done
if grep -q "^extension/test/" <<<"$listing"; then
  echo "$vsix contém os testes da extensão" >&2
  exit 1
fi
echo "Extensão do VS Code: $vsix"
