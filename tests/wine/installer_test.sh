#!/usr/bin/env bash
# The Windows installer as a user gets it: made by CPack's NSIS generator from this build,
# signed on the way with a certificate made here for the run (so the signing step is tried
# as a release would use it), installed silently into a copy of the run's prefix, the
# installed program started and its About box read, then uninstalled silently.
# MOXEL_CPACK_CONFIG (from CTest) names the build's CPackConfig.cmake.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

: "${MOXEL_CPACK_CONFIG:?MOXEL_CPACK_CONFIG is not set (run the test through ctest)}"
package_version="$(cut -d. -f1-3 <<<"$MOXEL_VERSION")"

# A throwaway self-signed code-signing certificate.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Moxel test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$e2e_scratch/key.pem" -out "$e2e_scratch/cert.pem" \
  >/dev/null 2>&1 || fail "cannot make a certificate"

echo "== cpack -G NSIS"
MOXEL_SIGN_CERT="$e2e_scratch/cert.pem" MOXEL_SIGN_KEY="$e2e_scratch/key.pem" \
  cpack -G NSIS --config "$MOXEL_CPACK_CONFIG" -B "$e2e_scratch/cpack" >"$e2e_scratch/cpack.log" 2>&1 ||
  { cat "$e2e_scratch/cpack.log"; fail "cpack -G NSIS"; exit 1; }
installer="$e2e_scratch/cpack/moxel-$package_version-windows-x64-setup.exe"
[ -f "$installer" ] || { ls "$e2e_scratch/cpack"; fail "no installer named $(basename "$installer")"; exit 1; }
# verify: the signature is whole and chains to the certificate given as trusted.
verify() { osslsigncode verify -CAfile "$e2e_scratch/cert.pem" -in "$1" >"$e2e_scratch/verify.log" 2>&1; }
verify "$installer" || { cat "$e2e_scratch/verify.log"; fail "the installer's signature"; }

# A prefix of the test's own, so installing leaves the run's prefix as it was; what Moxel
# left in it before is listed, to compare with after the uninstaller.
cp -a "$WINEPREFIX" "$e2e_scratch/prefix"
export WINEPREFIX="$e2e_scratch/prefix"
traces() {
  (cd "$WINEPREFIX" && find drive_c -iname '*moxel*' | sort
    { grep -ih 'moxel' system.reg user.reg || true; } | sort)
}
traces >"$e2e_scratch/before.txt"

echo "== setup /S"
"$MOXEL_WINE" "$installer" /S >"$e2e_scratch/setup.log" 2>&1 || fail "the installer's exit status: $?"
"$MOXEL_WINESERVER" -w
installed="$WINEPREFIX/drive_c/Program Files/Moxel"
for file in Moxel.exe LICENSE.txt README.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: Program Files/Moxel/$file"
done
verify "$installed/Moxel.exe" || { cat "$e2e_scratch/verify.log"; fail "the installed program's signature"; }
shortcut="$(cd "$WINEPREFIX/drive_c" && find . -ipath '*/Start Menu/Programs/*' -name 'Moxel.lnk')"
[ -n "$shortcut" ] || fail "no Start-menu shortcut Moxel.lnk"
echo "shortcut $shortcut"

# The Add/Remove Programs entry (the installer is a 32-bit program: Windows keeps its keys
# in the 32-bit view, which Add/Remove Programs lists as well).
uninstall_key=""
for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Moxel' \
  'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Moxel'; do
  if "$MOXEL_WINE" reg query "$key" >"$e2e_scratch/key.txt" 2>/dev/null; then uninstall_key="$key"; break; fi
done
if [ -z "$uninstall_key" ]; then
  fail "no uninstall key Moxel"
else
  tr -d '\r' <"$e2e_scratch/key.txt" | tee "$e2e_scratch/key-lf.txt"
  while IFS='|' read -r name value; do
    grep -Eq "^ +$name +REG_[A-Z_]+ +$value\$" "$e2e_scratch/key-lf.txt" || fail "uninstall key: no $name $value"
  done <<ROWS
DisplayName|Moxel
DisplayVersion|$package_version
Publisher|Moxel developers
UninstallString|.*Moxel\\\\Uninstall\\.exe.*
ROWS
fi

# The installed program runs and tells its version.
moxel_exe="$installed/Moxel.exe"
moxel_start
probe wait-window TForm1 -- click TForm1 SpeedButton1 -- wait-box Moxel
if [[ "$probe_out" != *'text="Moxel v'"$MOXEL_VERSION"'\n\n'* ]]; then fail "About box text: $probe_out"; fi
moxel_stop

echo "== Uninstall.exe /S"
# The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
# its own file: the one started returns at once, and the copy's work is waited for.
"$MOXEL_WINE" 'C:\Program Files\Moxel\Uninstall.exe' /S >"$e2e_scratch/uninstall.log" 2>&1 ||
  fail "the uninstaller's exit status: $?"
wait_until 120 test ! -e "$installed" || fail "Program Files/Moxel is still there: $(ls -A "$installed")"
"$MOXEL_WINESERVER" -w
for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Moxel' \
  'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Moxel'; do
  if "$MOXEL_WINE" reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is still there: $key"; fi
done
"$MOXEL_WINESERVER" -w
traces >"$e2e_scratch/after.txt"
diff "$e2e_scratch/before.txt" "$e2e_scratch/after.txt" || fail "left behind by the uninstaller (above: > lines)"
