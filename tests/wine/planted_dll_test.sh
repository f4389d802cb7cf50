#!/usr/bin/env bash
# DLLs named like system ones, planted beside a copy of Moxel.exe (a Downloads folder): the
# program takes its DLLs from the system folder only, so no plant is loaded, and the About box
# still reads the version from the program's own file.
#   planted_dll_test.sh <Moxel.exe> <moxel_probe.exe> <Wine prefix> <planted DLL> <dll_search_check.exe>
# The planted DLL leaves a marker file beside itself when loaded.
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 <Moxel.exe> <moxel_probe.exe> <Wine prefix> <planted DLL> <dll_search_check.exe>" >&2
  exit 2
fi
planted_dll="$4"
search_check_exe="$5"
set -- "$1" "$2" "$3"
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Wine prefers its own built-in copy of a system DLL even where the search finds a file of that
# name; told to prefer the files, it loads whatever the search reaches, as Windows does.
wine_overrides="$WINEDLLOVERRIDES"
export WINEDLLOVERRIDES="$wine_overrides;version,msimg32=n,b"

downloads="$e2e_scratch/Downloads"
mkdir -p "$downloads"
cp "$moxel_exe" "$downloads/Moxel.exe"
cp "$search_check_exe" "$downloads/dll_search_check.exe"
planted_names=(version msimg32)
for name in "${planted_names[@]}"; do cp "$planted_dll" "$downloads/$name.dll"; done

markers() { find "$downloads" -maxdepth 1 -name '*.loaded' -printf '%f\n' | sort; }
clear_markers() { find "$downloads" -maxdepth 1 -name '*.loaded' -delete; }

# Wine's own loader first. The default search takes the plant from the program's folder, so
# the plant is one that would be loaded; the system-folder-only searches leave it.
search() {
  local mode="$1" name="$2"
  clear_markers
  search_out="$("$MOXEL_WINE" "$downloads/dll_search_check.exe" "$mode" "$name" 2>/dev/null || true)"
  echo "== dll_search_check $mode $name: $search_out"
}
for name in "${planted_names[@]}"; do
  search default "$name.dll"
  if [ "$(markers)" != "$name.dll.loaded" ]; then
    fail "the default search did not load the planted $name.dll (markers: $(markers | tr '\n' ' ')); the plant proves nothing"
  fi
  for mode in system32 defaults; do
    search "$mode" "$name.dll"
    if [[ "$search_out" != "loaded "* ]]; then fail "$mode: the system's $name.dll was not loaded: $search_out"; fi
    if [ -n "$(markers)" ]; then fail "$mode: the planted $name.dll was loaded: $search_out"; fi
  done
done
"$MOXEL_WINESERVER" -w >/dev/null 2>&1 || true

# The program itself, started from the plant's folder, with Wine's own order: Wine's user32
# imports version.dll and its uxtheme delay-loads msimg32.dll, ignoring the program's search
# directories (on Windows user32 is a known DLL without that import), so with files preferred
# Wine itself would take the plants before and around the program. So this only shows the
# program starts beside them and still reads its version from its own file; that it names
# neither DLL is the import table's test (imports_test.sh), and that the system-folder-only
# searches leave the plants is the check above.
export WINEDLLOVERRIDES="$wine_overrides"
clear_markers
moxel_exe="$downloads/Moxel.exe"
moxel_start
probe wait-window TForm1 -- click TForm1 SpeedButton1 -- wait-box Moxel
if [[ "$probe_out" != *'text="Moxel v'"$MOXEL_VERSION"'\n\n'* ]]; then fail "About box text: $probe_out"; fi
probe box-ok Moxel
moxel_stop
if [ -n "$(markers)" ]; then fail "Moxel.exe loaded the planted DLL(s): $(markers | tr '\n' ' ')"; fi
