#!/usr/bin/env bash
# packaging/sign-windows.sh on a copy of the built Moxel.exe: without a certificate it leaves
# the file as it is; with a throwaway self-signed one (made here) the file carries a
# signature that osslsigncode verifies against that certificate, and a file that cannot be
# signed leaves the step failing with the file unchanged.
#   signing_test.sh <Moxel.exe>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sign="$here/../../packaging/sign-windows.sh"
[ $# -eq 1 ] || { echo "usage: $0 <Moxel.exe>" >&2; exit 2; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cp "$1" "$scratch/Moxel.exe"
unset MOXEL_SIGN_CERT MOXEL_SIGN_KEY MOXEL_SIGN_PASSWORD_FILE MOXEL_SIGN_TIMESTAMP_URL

# No certificate: nothing done, and no failure.
"$sign" "$scratch/Moxel.exe" || fail "sign-windows.sh without a certificate failed"
cmp -s "$1" "$scratch/Moxel.exe" || fail "the file changed without a certificate"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Moxel test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$scratch/key.pem" -out "$scratch/cert.pem" >/dev/null 2>&1
export MOXEL_SIGN_CERT="$scratch/cert.pem" MOXEL_SIGN_KEY="$scratch/key.pem"

# The unsigned file does not verify; signed, it does, against the certificate.
if osslsigncode verify -CAfile "$scratch/cert.pem" -in "$scratch/Moxel.exe" >/dev/null 2>&1; then
  fail "the unsigned program verifies"
fi
"$sign" "$scratch/Moxel.exe" || fail "sign-windows.sh with a certificate failed"
osslsigncode verify -CAfile "$scratch/cert.pem" -in "$scratch/Moxel.exe" >"$scratch/verify.log" 2>&1 ||
  { cat "$scratch/verify.log"; fail "the signed program does not verify"; }
grep -q "Message digest algorithm *: SHA256" "$scratch/verify.log" || fail "not signed with SHA-256"

# A file that is no program: the step fails and the file is left as it was.
printf 'not a program' >"$scratch/text.exe"
if "$sign" "$scratch/text.exe" >/dev/null 2>&1; then fail "signing a non-program succeeded"; fi
[ "$(cat "$scratch/text.exe")" = "not a program" ] || fail "a failed signing changed the file"

echo "signing: $failures failed check(s)"
[ "$failures" -eq 0 ]
