#!/usr/bin/env bash
# Moxel.exe in a folder whose name the ANSI code page cannot spell (a Cyrillic user name on a
# Western system): the ANSI name of the program file has "?" for those letters, yet the About
# box still reads the version from the program's own file.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Wine takes its ANSI code page from the Unix locale, and the Unix file names' encoding too:
# C.UTF-8 (always installed) gives UTF-8 names and, as English, a Western code page.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES

folder="$e2e_scratch/Пользователь"
mkdir -p "$folder"
cp "$moxel_exe" "$folder/Moxel.exe"
moxel_exe="$folder/Moxel.exe"

moxel_start
probe wait-window TForm1 -- click TForm1 SpeedButton1 -- wait-box Moxel
if [[ "$probe_out" != *'text="Moxel v'"$MOXEL_VERSION"'\n\n'* ]]; then fail "About box text: $probe_out"; fi
probe box-ok Moxel

# Only a code page without Cyrillic letters shows the fault this test is about; read it while
# the program runs, as Wine set it for the program.
acp="$("$MOXEL_WINE" reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
  tr -d '\r' | awk '$1 == "ACP" { print $3 }' || true)"
echo "== ANSI code page: ${acp:-unknown}"
case "$acp" in
  1250 | 1252 | 1253 | 1254 | 1255 | 1256 | 1257 | 1258 | 874) ;;
  *) fail "the ANSI code page is ${acp:-unknown}, which may spell the folder's name: the test proves nothing" ;;
esac
moxel_stop
