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
allowed='^(KERNEL32|USER32|ADVAPI32|SHELL32|ole32|WS2_32|bcrypt|winhttp|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
for exe in velora.exe VeloraSetup.exe; do
  # A release build carries no symbol table.
  if [ "$(x86_64-w64-mingw32-nm "build/windows/$exe" 2>&1 | grep -vc 'no symbols')" -ne 0 ]; then
    echo "$exe tem tabela de símbolos (deveria estar sem)" >&2
    exit 1
  fi
  imports=$(x86_64-w64-mingw32-objdump -p "build/windows/$exe" | sed -n 's/^\tDLL Name: //p' | sort -u)
  unexpected=$(echo "$imports" | grep -viE "$allowed" || true)
  if [ -n "$unexpected" ]; then
    echo "$exe importa DLLs que não são do sistema:" >&2
    echo "$unexpected" >&2
    exit 1
  fi
done

# A prefix of its own, made once; no mono or gecko installers.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "criando o prefixo do wine (uma vez)..."
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

echo "== velora.exe sob wine comparado com velora =="
python3 scripts/compare_windows.py build/dev/velora build/windows/velora.exe

# VeloraSetup.exe as far as it runs without a desktop: the refusals before any dialog
# end with status 1, write nothing but the log, and an unknown option gives status 2.
echo "== VeloraSetup.exe sob wine =="
expect_status() {
  local want=$1; shift
  local got=0
  wine build/windows/VeloraSetup.exe "$@" >/dev/null 2>&1 || got=$?
  if [ "$got" != "$want" ]; then
    echo "VeloraSetup.exe $*: status $got, esperado $want" >&2
    exit 1
  fi
}
expect_status 2 --bogus
expect_status 1 --repair
expect_status 1 --dir 'C:\'
if [ -e "$WINEPREFIX/drive_c/bin" ] || [ -e "$WINEPREFIX/drive_c/.velora-install" ]; then
  echo "VeloraSetup.exe escreveu na raiz do disco" >&2
  exit 1
fi
if ! grep -q ' Setup 6\.5\.0 started$' "$WINEPREFIX"/drive_c/users/*/AppData/Local/VeloraInstaller/install.log; then
  echo "VeloraSetup.exe não registrou o início no log" >&2
  exit 1
fi
echo "VeloraSetup.exe: recusas antes das janelas conferidas"

echo "== pacote do Windows =="
bash scripts/package.sh windows
listing=$(unzip -Z1 build/dist/velora-*-windows-amd64.zip)
for file in velora.exe VeloraSetup.exe README.md; do
  if ! grep -q "/$file\$" <<<"$listing"; then
    echo "o pacote do Windows não tem $file" >&2
    exit 1
  fi
done
