#!/usr/bin/env bash
# The resources of the built Moxel.exe, read back from the file under Wine (loaded as a data
# file: nothing of it runs): the manifest, the program icon and the version block; and the
# common controls that the running program has loaded because of the manifest.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

version_source="$e2e_here/../../resources/version/version.txt"

# expect_in TEXT WHAT WANT...: TEXT holds every WANT.
expect_in() {
  local text="$1" what="$2"
  shift 2
  local want
  for want in "$@"; do
    if [[ "$text" != *"$want"* ]]; then fail "$what: no $want in: $text"; fi
  done
}

# The manifest: resource type 24, id 1, the one the loader reads for a program, and no other.
probe manifest "$moxel_exe"
expect "manifest" ids=1 found=1
# Its text on one line: the probe's escapes undone, runs of white space made one space.
manifest="$(sed -n 's/^manifest .* text="\(.*\)"$/\1/p' <<<"$probe_out" | sed 's/\\n/ /g; s/\\"/"/g; s/[[:space:]]\+/ /g')"
dependency="$(grep -o '<dependency>.*</dependency>' <<<"$manifest" || true)"
own="${manifest/"$dependency"/}"
# A 64-bit program needs amd64 in both identities: Windows refuses to start it with X86.
expect_in "$dependency" "the manifest's dependency" '<dependentAssembly> <assemblyIdentity' 'type="win32"' \
  'name="Microsoft.Windows.Common-Controls"' 'version="6.0.0.0"' 'publicKeyToken="6595b64144ccf1df"' \
  'language="*"' 'processorArchitecture="amd64"'
expect_in "$own" "the manifest's own identity" 'type="win32"' 'name="CompanyName.ProductName.YourApp"' \
  'version="1.0.0.0"' 'processorArchitecture="amd64"' '<description>Your application description here.</description>'

# MAINICON: the 32 x 32, 16-colour image first, as the program has always shown it, then the
# same art at 16, 24, 48 and 64 pixels in 16 colours and at 256 pixels as a PNG (a group
# entry stores 256 as 0). Each image is one the system loads as an icon.
probe icon-group "$moxel_exe" MAINICON
expect "icon-group name=MAINICON" type=1 images=6
sizes=(32 16 24 48 64 256)
for i in "${!sizes[@]}"; do
  size="${sizes[$i]}"
  entry="$(grep "^icon index=$i " <<<"$probe_out" || true)"
  id="$(sed -n 's/.* id=\([0-9]*\)$/\1/p' <<<"$entry")"
  bytes="$(sed -n 's/.* bytes=\([0-9]*\) .*/\1/p' <<<"$entry")"
  if [ "$size" = 256 ]; then
    expect "icon index=$i" width=0 height=0 colors=0 planes=1 bits=32
    expect "icon-image id=$id" found=1 format=png "bytes=$bytes" loads=1
  else
    expect "icon index=$i" "width=$size" "height=$size" colors=16 planes=1 bits=4
    expect "icon-image id=$id" found=1 format=bmp "width=$size" "height=$size" bits=4 palette=16 "bytes=$bytes" loads=1
  fi
  if [ "$i" = 0 ]; then first_id="$id"; fi
done
# The first image byte for byte as it was before the other sizes came: its header, palette,
# pixels and mask (read straight from the file, outside Wine).
if ! command -v wrestool >/dev/null; then fail "wrestool is missing (apt-get install icoutils)"; fi
first_sha="$(wrestool --extract --raw --type=3 --name="${first_id:-0}" "$moxel_exe" | sha256sum | cut -d' ' -f1)"
if [ "$first_sha" != 49797d52d6b422cb298d753820b5db3cdbcdb0f6e09a22df57f9d31ad788ffa5 ]; then
  fail "the 32 x 32 icon image has changed (sha256 $first_sha)"
fi

# The version block: one resource, its fixed part and its texts as resources/version/version.txt
# sets them; the fixed file and product versions come from the texts of the same names.
probe version-info "$moxel_exe"
expect "version resources=1"
declare -A source_values=()
while IFS= read -r line; do
  [[ "$line" =~ ^([A-Za-z]+)[[:space:]]*=[[:space:]]*(.*[^[:space:]])[[:space:]]*$ ]] || continue
  source_values["${BASH_REMATCH[1]}"]="${BASH_REMATCH[2]}"
  expect "version string key=${BASH_REMATCH[1]}" "value=\"${BASH_REMATCH[2]}\""
done <"$version_source"
if [ "${#source_values[@]}" -eq 0 ]; then fail "no values read from $version_source"; fi
# The program's own file (VFT_APP, 1) for 32-bit Windows NT (VOS_NT_WINDOWS32), no flags.
expect "version fixed" signature=feef04bd "file=${source_values[FileVersion]:-?}" \
  "product=${source_values[ProductVersion]:-?}" flags=00000000 os=00040004 type=1 subtype=0
expect "version fixed" "file=$MOXEL_VERSION"
expect "version translation" count=1

# At run time: the program has loaded the common controls from the side-by-side assembly of
# version 6.0 that its manifest names, and no other copy of them (without the manifest they
# would come from the system folder).
moxel_start
probe wait-window TForm1 -- modules TForm1
controls="$(grep -i '^module name=comctl32\.dll ' <<<"$probe_out" || true)"
if [ "$(grep -c . <<<"$controls")" != 1 ]; then
  fail "not exactly one comctl32.dll in the program's process: $controls"
fi
expect_in "$(tr '[:upper:]' '[:lower:]' <<<"$controls")" "the common controls loaded" \
  '\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0.'
# And its controls are those of version 6: a push button and the check box answer the ideal
# size question, which a button of a program without the manifest (the probe's own) does not.
probe ideal-size TForm1 Button1 -- ideal-size TForm1 CheckBoxForce
expect "ideal name=Button1" answered=1 plain_answered=0
expect "ideal name=CheckBoxForce" answered=1
moxel_stop
