#!/usr/bin/env bash
# packaging/sign-windows.sh on a copy of the built Moxel.exe: without a certificate it leaves
# the file as it is; with a throwaway self-signed one (made here) the file carries a
# signature that osslsigncode verifies against that certificate, time-stamped by the service
# MOXEL_SIGN_TIMESTAMP_URL names (one started here, on this machine); a file that cannot be
# signed, or a service that does not answer, leaves the step failing with the file unchanged.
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

# With a time-stamping service (one on this machine, with a certificate of its own), the
# signature carries its counter-signature, which verifies against that certificate.
mkdir "$scratch/tsa"
printf '%s\n' '[ tsa ]' 'default_tsa = tsa_config' '[ tsa_config ]' "serial = $scratch/tsa/serial" \
  'signer_digest = sha256' 'default_policy = 1.2.3.4.1' 'digests = sha256, sha384, sha512' 'ess_cert_id_alg = sha256' \
  >"$scratch/tsa/tsa.cnf"
echo 01 >"$scratch/tsa/serial"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Moxel test time stamps" \
  -addext "extendedKeyUsage=critical,timeStamping" -keyout "$scratch/tsa/tsakey.pem" -out "$scratch/tsa/tsacert.pem" \
  >/dev/null 2>&1
coproc tsa { exec "$here/time_stamp_service.py" "$scratch/tsa" 2>"$scratch/tsa/service.log"; }
trap 'kill "$tsa_PID" 2>/dev/null; rm -rf "$scratch"' EXIT
read -r -t 10 port <&"${tsa[0]}" || port=""
if [ -z "$port" ]; then
  fail "the time-stamping service did not start: $(cat "$scratch/tsa/service.log")"
else
  cp "$1" "$scratch/stamped.exe"
  MOXEL_SIGN_TIMESTAMP_URL="http://127.0.0.1:$port/" "$sign" "$scratch/stamped.exe" ||
    fail "signing with a time stamp failed: $(cat "$scratch/tsa/service.log")"
  osslsigncode verify -CAfile "$scratch/cert.pem" -TSA-CAfile "$scratch/tsa/tsacert.pem" -in "$scratch/stamped.exe" \
    >"$scratch/verify.log" 2>&1 || { cat "$scratch/verify.log"; fail "the time-stamped program does not verify"; }
  grep -q "Timestamp Server Signature verification: ok" "$scratch/verify.log" || fail "the signature has no time stamp"
  grep -q "Issuer: /CN=Moxel test time stamps" "$scratch/verify.log" || fail "not time-stamped by the service given"
fi
# One that does not answer (nothing listens on this machine's discard port) fails the
# signing and leaves the file as it was.
cp "$1" "$scratch/stamped.exe"
if MOXEL_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ "$sign" "$scratch/stamped.exe" >"$scratch/ts.log" 2>&1; then
  cat "$scratch/ts.log"
  fail "signing with a time-stamping service that does not answer succeeded"
fi
cmp -s "$1" "$scratch/stamped.exe" || fail "a failed time stamp changed the file"

# A file that is no program: the step fails and the file is left as it was.
printf 'not a program' >"$scratch/text.exe"
if "$sign" "$scratch/text.exe" >/dev/null 2>&1; then fail "signing a non-program succeeded"; fi
[ "$(cat "$scratch/text.exe")" = "not a program" ] || fail "a failed signing changed the file"

echo "signing: $failures failed check(s)"
[ "$failures" -eq 0 ]
