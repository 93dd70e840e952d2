#!/usr/bin/env bash
# Signs a release of velora for an update channel, with openssl (Ed25519).
#
#   scripts/sign_release.sh [--new-key] --key CHAVE.pem --version VERSÃO --url URL \
#       --installer ARQUIVO --manifest-url URL --out MANIFESTO
#
# --new-key makes a new key pair in CHAVE.pem (refused when the file exists), readable by
# its owner only. The release document (version, url, sha256 and size of the installer)
# is signed with the key and written, with its signature, as the signed manifest to
# MANIFESTO, to be published at --manifest-url. The lines of update.json for that
# channel are printed on standard output: the manifest's address and the public key.
# Nothing of the private key is ever printed.
set -euo pipefail

usage() {
  echo "uso: scripts/sign_release.sh [--new-key] --key CHAVE.pem --version VERSÃO --url URL --installer ARQUIVO --manifest-url URL --out MANIFESTO" >&2
  exit 2
}
fail() {
  echo "sign_release: $*" >&2
  exit 1
}

new_key= key= version= url= installer= manifest_url= out=
while [ $# -gt 0 ]; do
  case "$1" in
    --new-key) new_key=1; shift; continue ;;
    --key|--version|--url|--installer|--manifest-url|--out) [ $# -ge 2 ] || usage ;;
    *) usage ;;
  esac
  case "$1" in
    --key) key=$2 ;;
    --version) version=$2 ;;
    --url) url=$2 ;;
    --installer) installer=$2 ;;
    --manifest-url) manifest_url=$2 ;;
    --out) out=$2 ;;
  esac
  shift 2
done
[ -n "$key" ] && [ -n "$version" ] && [ -n "$url" ] && [ -n "$installer" ] && [ -n "$manifest_url" ] && [ -n "$out" ] || usage
command -v openssl >/dev/null 2>&1 || fail "openssl não encontrado"

# The rules velora applies to a release, checked here so that a bad release is never signed.
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+(-alpha)?$ ]] || fail "versão inválida: $version"
for address in "$url" "$manifest_url"; do
  [[ "$address" =~ ^[Hh][Tt][Tt][Pp][Ss]://[^/@?#]+ ]] || fail "endereço HTTPS sem usuário exigido: $address"
  # Kept out so that the address can be written into JSON as it is.
  [[ "$address" =~ [\"\\[:cntrl:][:space:]] ]] && fail "caractere não permitido no endereço: $address"
done
[ -f "$installer" ] || fail "instalador não encontrado: $installer"
size=$(wc -c < "$installer" | tr -d ' ')
[ "$size" -ge 1 ] && [ "$size" -le 104857600 ] || fail "tamanho do instalador fora de 1 a 104857600 bytes: $size"

if [ -n "$new_key" ]; then
  [ -e "$key" ] && fail "a chave já existe: $key"
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$key" 2>/dev/null) || fail "falha ao criar a chave"
fi
[ -f "$key" ] || fail "chave não encontrada: $key"

work=$(mktemp -d "${TMPDIR:-/tmp}/velora-sign-XXXXXX")
trap 'rm -rf "$work"' EXIT

digest=$(openssl dgst -sha256 -r "$installer" | cut -d' ' -f1)
printf '{"version":"%s","url":"%s","sha256":"%s","size":%s}' "$version" "$url" "$digest" "$size" > "$work/release.json"

# The public key: the last 32 bytes of its DER form are the raw key.
openssl pkey -in "$key" -pubout -out "$work/public.pem" 2>/dev/null || fail "chave Ed25519 ilegível: $key"
public_key=$(openssl pkey -pubin -in "$work/public.pem" -outform DER | tail -c 32 | openssl base64 -A)

openssl pkeyutl -sign -rawin -inkey "$key" -in "$work/release.json" -out "$work/signature" 2>/dev/null ||
  fail "falha ao assinar (a chave é Ed25519?)"
openssl pkeyutl -verify -rawin -pubin -inkey "$work/public.pem" -sigfile "$work/signature" -in "$work/release.json" \
  >/dev/null 2>&1 || fail "a assinatura não confere"

payload=$(openssl base64 -A < "$work/release.json")
signature=$(openssl base64 -A < "$work/signature")
printf '{\n  "payload": "%s",\n  "signature": "%s"\n}\n' "$payload" "$signature" > "$work/manifest.json"
mv "$work/manifest.json" "$out"

printf '{\n  "manifest": "%s",\n  "public_key": "%s"\n}\n' "$manifest_url" "$public_key"
