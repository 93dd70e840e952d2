#!/usr/bin/env bash
# Makes the release archives: build/dist/velora-<version>-windows-amd64.zip with
# velora.exe, the installer VeloraSetup.exe and the README, and
# build/dist/velora-<version>-linux-amd64.tar.gz with velora, VeloraSetup and the README. Builds what is missing (the windows and release presets).
# uso: scripts/package.sh [windows|linux|all]
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1-all}
case "$which" in
  windows|linux|all) ;;
  *) echo "uso: scripts/package.sh [windows|linux|all]" >&2; exit 2 ;;
esac

version=$(sed -n 's/^set(VELORA_VERSION "\([^"]*\)".*/\1/p' CMakeLists.txt)
dist="$PWD/build/dist"
mkdir -p "$dist"
stage=$(mktemp -d "${TMPDIR:-/tmp}/velora-package-XXXXXX")
trap 'rm -rf "$stage"' EXIT

if [ "$which" != linux ]; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target velora VeloraSetup
  name="velora-$version-windows-amd64"
  mkdir "$stage/$name"
  cp build/windows/velora.exe build/windows/VeloraSetup.exe README.md "$stage/$name/"
  rm -f "$dist/$name.zip"
  (cd "$stage" && zip -q -r -X "$dist/$name.zip" "$name")
  echo "Pacote: $dist/$name.zip"
fi

if [ "$which" != windows ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target velora VeloraSetup
  name="velora-$version-linux-amd64"
  mkdir "$stage/$name"
  cp build/release/velora build/release/VeloraSetup README.md "$stage/$name/"
  tar -C "$stage" --owner=0 --group=0 -czf "$dist/$name.tar.gz" "$name"
  echo "Pacote: $dist/$name.tar.gz"
fi
