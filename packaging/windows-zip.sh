#!/usr/bin/env bash
# Builds Moxel.exe for x64 and x86 (the windows-x64 and windows-x86 presets), packs each
# with CPack, and puts both into one zip: build/packages/moxel-<version>-windows.zip, holding
# x64/Moxel.exe and x86/Moxel.exe, stripped (and signed when MOXEL_SIGN_CERT is set: see
# packaging/sign-windows.sh), with LICENSE.txt, README.txt (the portable copy's readme) and
# CHANGELOG.txt beside them.
#   packaging/windows-zip.sh
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"

# The Windows presets take their build-time tools from the Linux build.
"$top/scripts/setup.sh" linux windows-x64 windows-x86

out="$top/build/packages"
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
mkdir -p "$out"
mkdir -p "$staging/tree"
for arch in x64 x86; do
  cpack -G ZIP --config "$top/build/windows-$arch/CPackConfig.cmake" -B "$staging/cpack-$arch" >/dev/null
  # Each architecture's zip holds the program and the texts: the program goes into its
  # architecture's folder, the texts (the same for both) beside the folders.
  mkdir -p "$staging/tree/$arch"
  (cd "$staging/tree/$arch" && cmake -E tar xf "$staging/cpack-$arch"/moxel-*-windows-$arch.zip)
  texts=(LICENSE.txt README.txt)
  if [ -f "$staging/tree/$arch/CHANGELOG.txt" ]; then texts+=(CHANGELOG.txt); fi
  (cd "$staging/tree/$arch" && mv -f "${texts[@]}" "$staging/tree/")
done
version="$(basename "$staging"/cpack-x64/moxel-*-windows-x64.zip | sed -E 's/^moxel-(.*)-windows-x64\.zip$/\1/')"
zip="$out/moxel-$version-windows.zip"
rm -f "$zip"
(cd "$staging/tree" && cmake -E tar cf "$zip" --format=zip "${texts[@]}" x64/Moxel.exe x86/Moxel.exe)
echo "windows-zip: $zip"
cmake -E tar tf "$zip"
