#!/usr/bin/env bash
# Moxel.exe's import table, read from the built file: every DLL it names is loaded by the
# system before the program runs, searched for first in the program's own folder unless it is
# one of the system's known DLLs. So the table may name only known DLLs, and comctl32, which
# the manifest's side-by-side dependency takes from the system's store.
#   imports_test.sh <Moxel.exe> <objdump for its architecture>
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <Moxel.exe> <objdump>" >&2
  exit 2
fi
exe="$1"
objdump="$2"

allowed=(
  # The known DLLs (HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs) a
  # program of ours may name, and ntdll, which is always loaded first.
  advapi32 clbcatq combase comdlg32 coml2 gdi32 gdiplus imagehlp imm32 kernel32
  msctf msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32
  shlwapi user32 wldap32 ws2_32
  # Through the manifest's dependency on the common controls 6.0.
  comctl32
)

dump="$("$objdump" -p "$exe")"
mapfile -t imported < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' <<<"$dump" |
  tr '[:upper:]' '[:lower:]')
echo "imported: ${imported[*]:-(none)}"

failures=0
# A table read as empty means the dump was not understood, not that nothing is imported.
if [[ " ${imported[*]:-} " != *" kernel32.dll "* ]]; then
  echo "FAILED: no import of kernel32.dll found in the dump of $exe"
  failures=$((failures + 1))
fi
for dll in "${imported[@]}"; do
  name="${dll%.dll}"
  if [[ " ${allowed[*]} " != *" $name "* ]]; then
    echo "FAILED: $exe imports $dll, which the system looks for beside the program first"
    failures=$((failures + 1))
  fi
done
echo "imports: $failures failed check(s)"
[ "$failures" -eq 0 ]
