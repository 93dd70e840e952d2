#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and run velora; with --tests,
# also the tools of the test suite. Safe to run again: it installs only what is
# missing.
set -euo pipefail

tests=
case "${1-}" in
  "") ;;
  --tests) tests=1 ;;
  *) echo "uso: scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac

# Building and running velora.
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v g++ >/dev/null 2>&1 || need+=(g++)
# cpp-httplib and mimalloc are built from third_party/.
# nlohmann-json reads the JSON form of flow modules.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
# libsodium (static, Ed25519 and SHA-256 of updates) and libcurl's headers (the
# library itself is loaded only when `velora update` runs).
[ -f /usr/lib/x86_64-linux-gnu/libsodium.a ] || need+=(libsodium-dev)
[ -f /usr/include/x86_64-linux-gnu/curl/curl.h ] || [ -f /usr/include/curl/curl.h ] || need+=(libcurl4-openssl-dev)

if [ -n "$tests" ]; then
  command -v git >/dev/null 2>&1 || need+=(git)
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  # The openssl command makes the throw-away certificate authority of the update
  # tests and signs releases (scripts/sign_release.sh).
  command -v openssl >/dev/null 2>&1 || need+=(openssl)
  # clang builds the fuzz targets (scripts/fuzz.sh).
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  # `velora backend` hands LLVM IR with opaque pointers to clang, which needs clang 15
  # or newer (Debian 12's clang is 14), and links WebAssembly with wasm-ld (lld).
  [ -x /usr/lib/llvm-19/bin/clang ] || need+=(clang-19)
  [ -x /usr/lib/llvm-19/bin/wasm-ld ] || need+=(lld-19)
  # The Windows build: mingw-w64 cross-builds velora.exe, wine runs it for the
  # comparison with the Linux build (scripts/test_windows.sh, in Python), zip packs it.
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
  command -v wine >/dev/null 2>&1 || need+=(wine64 wine)
  command -v python3 >/dev/null 2>&1 || need+=(python3)
  command -v zip >/dev/null 2>&1 || need+=(zip)
  # Neovim's built-in LSP client drives the end-to-end test of `velora lsp` (scripts/test_lsp.sh).
  command -v nvim >/dev/null 2>&1 || need+=(neovim)
fi

updated=
install_packages() {
  echo "Instalando: $*"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  if [ -z "$updated" ]; then $sudo apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}
if [ ${#need[@]} -gt 0 ]; then install_packages "${need[@]}"; fi

# libFuzzer and the sanitizer runtimes of clang come in a package named after its
# major version (libclang-rt-14-dev on Debian 12).
if [ -n "$tests" ] && ! compgen -G "$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-*.a" >/dev/null; then
  install_packages "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
fi

# The Go toolchain builds what velora generates; 1.23 or newer, on PATH or in /usr/local/go.
if ! command -v go >/dev/null 2>&1 && [ -x /usr/local/go/bin/go ]; then
  export PATH="$PATH:/usr/local/go/bin"
fi
if ! command -v go >/dev/null 2>&1; then
  echo "Go 1.23+ não encontrado. Instale de https://go.dev/dl (ou pelo gerenciador de pacotes) e ponha 'go' no PATH." >&2
  exit 1
fi
version=$(go env GOVERSION | sed 's/^go//')
major=${version%%.*}
rest=${version#*.}
minor=${rest%%.*}
if [ "$major" -lt 1 ] || { [ "$major" -eq 1 ] && [ "$minor" -lt 23 ]; }; then
  echo "Go $version é antigo demais; velora precisa do Go 1.23 ou mais novo." >&2
  exit 1
fi
if [ -n "$tests" ]; then
  echo "Ambiente de testes pronto: $(cmake --version | head -n1), $(g++ --version | head -n1), clang $(clang++ -dumpversion), go$version"
else
  echo "Ambiente pronto: $(cmake --version | head -n1), $(g++ --version | head -n1), go$version"
fi
