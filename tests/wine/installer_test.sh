#!/usr/bin/env bash
# The Windows installer as a user gets it: made by CPack's NSIS generator from this build,
# signed on the way with a certificate made here for the run (so the signing step is tried
# as a release would use it, on the installer, the program and the uninstaller), its window
# and version block read, installed silently into a copy of the run's prefix, the installed
# program started through its Start-menu shortcut and its About box read, the uninstall key
# read with its value types, then uninstalled silently by the key's own quiet command.
# From CTest: MOXEL_CPACK_CONFIG names the build's CPackConfig.cmake, MOXEL_ICON_ICO the
# program's icon.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

: "${MOXEL_CPACK_CONFIG:?MOXEL_CPACK_CONFIG is not set (run the test through ctest)}"
: "${MOXEL_ICON_ICO:?MOXEL_ICON_ICO is not set (run the test through ctest)}"
package_version="$(cut -d. -f1-3 <<<"$MOXEL_VERSION")"
sources="$e2e_here/../.."
# The publisher, as the version block names it: the licence's holder (one name everywhere,
# capitalised as a name that starts a line).
publisher="$(sed -n 's/^CompanyName *= *//p' "$sources/resources/version/version.txt")"
holder="$(sed -En 's/^Copyright \(c\) [0-9]+ (.*[^ ])$/\1/p' "$sources/LICENSE")"
[ -n "$publisher" ] && [ "${publisher,,}" = "${holder,,}" ] ||
  fail "the publisher \"$publisher\" is not the licence's holder \"$holder\""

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

# setup.exe's own version block (its Properties page): the product's texts and versions.
probe version-info "$installer" || true
expect "version fixed" "file=$MOXEL_VERSION" "product=$MOXEL_VERSION"
while IFS='|' read -r key value; do
  expect "version string key=$key" "value=\"$value\""
done <<ROWS
ProductName|Moxel
CompanyName|$publisher
FileDescription|Moxel $package_version Setup
FileVersion|$MOXEL_VERSION
ProductVersion|$MOXEL_VERSION
ROWS
grep -q '^version string key=LegalCopyright value=".*Moxel authors' <<<"$probe_out" || fail "setup.exe: no LegalCopyright"
# Marked DPI-aware in its manifest, so Windows does not stretch it blurred.
probe manifest "$installer" || true
grep -q '<dpiAware[^>]*>true</dpiAware>' <<<"$probe_out" || fail "setup.exe's manifest is not DPI-aware"
# Its icon is the program's: the same images as Moxel.ico.
wrestool --extract --type=14 "$installer" >"$e2e_scratch/setup.ico" 2>/dev/null || fail "setup.exe: no icon"
mkdir -p "$e2e_scratch/icons/setup" "$e2e_scratch/icons/moxel"
icotool -x -o "$e2e_scratch/icons/setup" "$e2e_scratch/setup.ico" 2>/dev/null || fail "setup.exe's icon is unreadable"
icotool -x -o "$e2e_scratch/icons/moxel" "$MOXEL_ICON_ICO"
images() { (cd "$1" && sha256sum -- * | cut -d' ' -f1 | sort); }
[ "$(images "$e2e_scratch/icons/setup")" = "$(images "$e2e_scratch/icons/moxel")" ] ||
  fail "setup.exe's icon is not the program's: $(ls "$e2e_scratch/icons/setup")"

# A prefix of the test's own, so starting and installing leave the run's prefix as it was;
# what Moxel left in it before is listed, to compare with after the uninstaller.
cp -a "$WINEPREFIX" "$e2e_scratch/prefix"
export WINEPREFIX="$e2e_scratch/prefix"
traces() {
  (cd "$WINEPREFIX" && find drive_c -iname '*moxel*' | sort
    { grep -ih 'moxel' system.reg user.reg || true; } | sort)
}
traces >"$e2e_scratch/before.txt"

# The installer's window, as a user starts it: its title and its branding line carry the
# version. Left at its first page, where nothing is installed yet, and ended.
"$MOXEL_WINE" "$installer" >"$e2e_scratch/setup-window.log" 2>&1 &
setup_pid=$!
if probe wait-titled "Moxel $package_version Setup" 60000; then
  grep -Eq '^child .* text="Moxel '"${package_version//./\\.}"' *"$' <<<"$probe_out" ||
    fail "no branding line \"Moxel $package_version\" in the installer's window"
  if grep -q 'Nullsoft' <<<"$probe_out"; then fail "the installer's window names NSIS"; fi
fi
"$MOXEL_WINESERVER" -k >/dev/null 2>&1 || true
"$MOXEL_WINESERVER" -w
wait "$setup_pid" || true

echo "== setup /S"
"$MOXEL_WINE" "$installer" /S >"$e2e_scratch/setup.log" 2>&1 || fail "the installer's exit status: $?"
"$MOXEL_WINESERVER" -w
installed="$WINEPREFIX/drive_c/Program Files/Moxel"
shipped=(Moxel.exe LICENSE.txt README.txt Uninstall.exe)
if [ -f "$sources/CHANGELOG.md" ]; then shipped+=(CHANGELOG.txt); fi
for file in "${shipped[@]}"; do
  [ -f "$installed/$file" ] || fail "not installed: Program Files/Moxel/$file"
done
# The installed copy's own readme, not the portable zip's.
cmp -s "$installed/README.txt" "$sources/packaging/windows/README-installed.txt" ||
  fail "the installed README.txt is not README-installed.txt: $(head -n 9 "$installed/README.txt" | tail -n 2)"
verify "$installed/Moxel.exe" || { cat "$e2e_scratch/verify.log"; fail "the installed program's signature"; }
# The uninstaller was written while the installer was made, and signed then.
verify "$installed/Uninstall.exe" || { cat "$e2e_scratch/verify.log"; fail "the uninstaller's signature"; }
shortcut="$(cd "$WINEPREFIX/drive_c" && find . -ipath '*/Start Menu/Programs/Moxel/Moxel.lnk')"
[ -n "$shortcut" ] || fail "no Start-menu shortcut Moxel\\Moxel.lnk: $(cd "$WINEPREFIX/drive_c" && find . -name '*.lnk')"
echo "shortcut $shortcut"
# Its folder holds the one shortcut: uninstalling is Add/Remove Programs' task.
if [ -n "$shortcut" ]; then
  others="$(cd "$WINEPREFIX/drive_c/$(dirname "$shortcut")" && ls -A | grep -vx 'Moxel.lnk' || true)"
  [ -z "$others" ] || fail "more than the shortcut in the Start-menu folder: $others"
fi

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
  # NAME|TYPE|VALUE (an extended regular expression).
  while IFS='|' read -r name type value; do
    grep -Eq "^ +$name +$type +$value\$" "$e2e_scratch/key-lf.txt" || fail "uninstall key: no $name $type $value"
  done <<ROWS
DisplayName|REG_SZ|Moxel
DisplayVersion|REG_SZ|$package_version
Publisher|REG_SZ|$publisher
UninstallString|REG_SZ|"C:\\\\Program Files\\\\Moxel\\\\Uninstall\\.exe"
QuietUninstallString|REG_SZ|"C:\\\\Program Files\\\\Moxel\\\\Uninstall\\.exe" /S
InstallLocation|REG_SZ|C:\\\\Program Files\\\\Moxel
DisplayIcon|REG_SZ|C:\\\\Program Files\\\\Moxel\\\\Moxel\\.exe
URLInfoAbout|REG_SZ|https://github\\.com/moxel/moxel
HelpLink|REG_SZ|https://github\\.com/moxel/moxel/issues
NoModify|REG_DWORD|0x1
NoRepair|REG_DWORD|0x1
EstimatedSize|REG_DWORD|0x[0-9a-f]+
ROWS
  # The size in KB: what the folder holds, at least the program itself.
  size="$(sed -En 's/^ +EstimatedSize +REG_DWORD +(0x[0-9a-f]+)$/\1/p' "$e2e_scratch/key-lf.txt")"
  program_kb=$(($(stat -c %s "$installed/Moxel.exe") / 1024))
  folder_kb="$(du -sk --apparent-size "$installed" | cut -f1)"
  if [ -z "$size" ] || [ $((size)) -lt "$program_kb" ] || [ $((size)) -gt $((folder_kb + 16)) ]; then
    fail "EstimatedSize ${size:-missing} KB: the program is $program_kb KB, the folder $folder_kb KB"
  fi
fi

# The installed program, started as a user starts it: through the Start-menu shortcut. It
# runs and tells its version.
echo "== start $shortcut"
"$MOXEL_WINE" start /unix "$WINEPREFIX/drive_c/$shortcut" >"$e2e_scratch/moxel.log" 2>&1 &
moxel_pid=$!
probe wait-window TForm1 30000 -- click TForm1 SpeedButton1 -- wait-box Moxel
if [[ "$probe_out" != *'text="Moxel v'"$MOXEL_VERSION"'\n\n'* ]]; then fail "About box text: $probe_out"; fi
moxel_stop

# Uninstalled as Add/Remove Programs does it silently: by the key's QuietUninstallString.
quiet="$(sed -En 's/^ +QuietUninstallString +REG_SZ +(.*)$/\1/p' "$e2e_scratch/key-lf.txt" 2>/dev/null || true)"
[ -n "$quiet" ] || quiet='"C:\Program Files\Moxel\Uninstall.exe" /S'
echo "== $quiet"
# "PROGRAM" ARGUMENTS, split as Windows splits a command line of that form.
[[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString is not \"PROGRAM\" ARGUMENTS: $quiet"
read -ra quiet_arguments <<<"${BASH_REMATCH[2]:-/S}"
# The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
# its own file: the one started returns at once, and the copy's work is waited for.
"$MOXEL_WINE" "${BASH_REMATCH[1]:-C:\Program Files\Moxel\Uninstall.exe}" "${quiet_arguments[@]}" \
  >"$e2e_scratch/uninstall.log" 2>&1 || fail "the uninstaller's exit status: $?"
wait_until 120 test ! -e "$installed" || fail "Program Files/Moxel is still there: $(ls -A "$installed")"
"$MOXEL_WINESERVER" -w
for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Moxel' \
  'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Moxel'; do
  if "$MOXEL_WINE" reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is still there: $key"; fi
done
"$MOXEL_WINESERVER" -w
traces >"$e2e_scratch/after.txt"
diff "$e2e_scratch/before.txt" "$e2e_scratch/after.txt" || fail "left behind by the uninstaller (above: > lines)"
