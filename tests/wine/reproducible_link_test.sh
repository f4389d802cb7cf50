#!/usr/bin/env bash
# Moxel.exe is linked without a time stamp, so that two builds of one commit give the same
# bytes: its PE header's TimeDateStamp is 0; linking it again from the same objects, as a
# second build would, gives a file with the same sha256 (the second link is the build's own
# link command, ninja's record of it, with only its output moved elsewhere); and the stripped
# program two CPack runs pack (the zip's, the installer's is the same) is the same file, with
# the same time stamp 0.
#   reproducible_link_test.sh <Moxel.exe> <ninja> <build dir>
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <Moxel.exe> <ninja> <build dir>" >&2; exit 2; }
exe="$1" ninja="$2" build="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# u32 FILE OFFSET: the little-endian 32-bit word at OFFSET.
u32() { od -An -tu4 -N4 -j "$2" "$1" | tr -d ' '; }
# The COFF header follows the "PE\0\0" signature, whose offset is at 0x3c; its time stamp
# is 8 bytes into the signature.
time_stamp() { u32 "$1" $(($(u32 "$1" 60) + 8)); }

stamp="$(time_stamp "$exe")"
echo "TimeDateStamp of $(basename "$exe"): $stamp"
[ "$stamp" = 0 ] || fail "the linked program carries a time stamp: $stamp"

# The link command of Moxel.exe as the build ran it, from the build directory.
relative="$(realpath --relative-to="$build" "$exe")"
link="$("$ninja" -C "$build" -t commands "$relative" | tail -n 1)"
case "$link" in
  *" -o $relative "*) ;;
  *) echo "not the link command of $relative: $link" >&2; exit 1 ;;
esac
# Linked a second later at the earliest, so a time stamp in the file could not come out equal.
sleep 1
(cd "$build" && eval "${link/ -o $relative / -o $scratch/Moxel.exe }") || { fail "the second link"; exit 1; }
first="$(sha256sum <"$exe" | cut -d' ' -f1)"
second="$(sha256sum <"$scratch/Moxel.exe" | cut -d' ' -f1)"
echo "sha256 first link  $first"
echo "sha256 second link $second"
[ "$first" = "$second" ] || { fail "two links of the same objects differ"; cmp -l "$exe" "$scratch/Moxel.exe" | head -n 5; }

# Packed twice, unsigned, as a release build without a certificate is.
unset MOXEL_SIGN_CERT MOXEL_SIGN_KEY SOURCE_DATE_EPOCH
packed=()
for run in 1 2; do
  cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/pack$run" >"$scratch/pack$run.log" 2>&1 ||
    { cat "$scratch/pack$run.log"; fail "cpack -G ZIP"; exit 1; }
  mkdir "$scratch/unpacked$run"
  (cd "$scratch/unpacked$run" && cmake -E tar xf "$scratch/pack$run"/moxel-*.zip)
  packed+=("$scratch/unpacked$run/Moxel.exe")
  sleep 1
done
stamp="$(time_stamp "${packed[0]}")"
[ "$stamp" = 0 ] || fail "the packed program carries a time stamp: $stamp"
cmp -s "${packed[0]}" "${packed[1]}" || fail "two packs hold different programs"
echo "sha256 packed      $(sha256sum <"${packed[0]}" | cut -d' ' -f1)"

echo "reproducible link: $failures failed check(s)"
[ "$failures" -eq 0 ]
