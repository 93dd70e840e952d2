#!/usr/bin/env bash
# Installs what the browser tests of the web library package need on a fresh
# Debian machine: Debian's Chromium, and the Go modules of the test harness.
# Safe to run again: apt-get runs only when Chromium is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x /usr/bin/chromium ]; then
  echo "Instalando: chromium"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq chromium >/dev/null
fi

command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
if ! command -v go >/dev/null 2>&1; then
  echo "Go 1.23+ não encontrado; rode scripts/setup.sh primeiro." >&2
  exit 1
fi
# The harness drives Chromium through chromedp, fetched from the Go module proxy.
(cd tests/browser && GOWORK=off GOTOOLCHAIN=local go mod download)
echo "Navegador pronto: $(/usr/bin/chromium --version 2>/dev/null | head -n1)"
