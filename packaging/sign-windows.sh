#!/usr/bin/env bash
# Signs Windows program files (Moxel.exe, the installer) in place with an Authenticode
# signature (SHA-256), when a certificate and its key are given; without them it does
# nothing, so the same packaging runs with and without a certificate.
#   MOXEL_SIGN_CERT=cert.pem MOXEL_SIGN_KEY=key.pem packaging/sign-windows.sh FILE...
# MOXEL_SIGN_CERT: the certificate (PEM or DER, with its chain) or a PKCS#12 file (.p12,
#   .pfx; then no key); MOXEL_SIGN_KEY: its private key (PEM or DER);
# MOXEL_SIGN_PASSWORD_FILE: a file holding the key's password, if it has one;
# MOXEL_SIGN_TIMESTAMP_URL: a time-stamping service (RFC 3161 over HTTP), so the signature
#   outlives the certificate (none by default: it needs the network); one that does not
#   answer fails the signing.
# CPack runs it for the packages (packaging/windows/sign_packages.cmake), and makensis for
# the installer's uninstaller (!uninstfinalize in windows_packages.cmake).
set -euo pipefail

cert="${MOXEL_SIGN_CERT:-}"
key="${MOXEL_SIGN_KEY:-}"
if [ -z "$cert" ]; then
  echo "sign-windows: no certificate given (MOXEL_SIGN_CERT): not signing $*"
  exit 0
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 2
fi
command -v osslsigncode >/dev/null || { echo "sign-windows: osslsigncode is missing (apt-get install osslsigncode)" >&2; exit 1; }

signer=()
case "$cert" in
  *.p12 | *.pfx) signer=(-pkcs12 "$cert") ;;
  *)
    [ -n "$key" ] || { echo "sign-windows: MOXEL_SIGN_KEY is not set for $cert" >&2; exit 1; }
    signer=(-certs "$cert" -key "$key") ;;
esac
if [ -n "${MOXEL_SIGN_PASSWORD_FILE:-}" ]; then signer+=(-readpass "$MOXEL_SIGN_PASSWORD_FILE"); fi
if [ -n "${MOXEL_SIGN_TIMESTAMP_URL:-}" ]; then signer+=(-ts "$MOXEL_SIGN_TIMESTAMP_URL"); fi

for file in "$@"; do
  # Written beside the file, then put in its place: a failed signing leaves the file as it was.
  if ! osslsigncode sign "${signer[@]}" -h sha256 -n Moxel -in "$file" -out "$file.signed" >/dev/null; then
    rm -f "$file.signed"
    echo "sign-windows: cannot sign $file" >&2
    exit 1
  fi
  mv -f "$file.signed" "$file"
  echo "sign-windows: signed $file"
done
