#!/usr/bin/env bash
# Cross-builds velora.exe with mingw-w64 and compares, under wine, the Go-free
# commands of velora.exe with those of the Linux build on the same fixture projects
# (scripts/compare_windows.py). Needs the dev build (build/dev/velora).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== windows (mingw-w64) =="
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# Only system DLLs may be imported: the C++ runtime and winpthreads are inside.
imports=$(x86_64-w64-mingw32-objdump -p build/windows/velora.exe | sed -n 's/^\tDLL Name: //p' | sort -u)
allowed='^(KERNEL32|USER32|ADVAPI32|SHELL32|WS2_32|bcrypt|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
unexpected=$(echo "$imports" | grep -viE "$allowed" || true)
if [ -n "$unexpected" ]; then
  echo "velora.exe importa DLLs que não são do sistema:" >&2
  echo "$unexpected" >&2
  exit 1
fi

# A prefix of its own, made once; no mono or gecko installers.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "criando o prefixo do wine (uma vez)..."
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

echo "== velora.exe sob wine comparado com velora =="
python3 scripts/compare_windows.py build/dev/velora build/windows/velora.exe
