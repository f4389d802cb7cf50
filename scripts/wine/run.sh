#!/usr/bin/env bash
# Runs a Windows program under Wine in a scratch prefix, with a private system bus, and ends
# the prefix's wineserver afterwards. The program's exit code is the script's.
#   scripts/wine/run.sh [--prefix DIR] [--display] program.exe [arguments...]
# --prefix: the prefix to use (made with wineboot -i when missing; default: a new one in a
#           temporary directory, removed afterwards); --display: a private Xvfb for the run
#           (without it the program gets the caller's DISPLAY, if any).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"

prefix=""
display=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --display) display=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--prefix DIR] [--display] program.exe [arguments...]" >&2; exit 2; }
program="$1"; shift

moxel_wine_find
scratch="$(mktemp -d)"
cleanup() {
  moxel_wine_session_stop
  rm -rf "$scratch"
}
trap cleanup EXIT
moxel_wine_session_start "$scratch" "$display"
if [ -z "$prefix" ]; then prefix="$scratch/prefix"; fi
export WINEPREFIX="$(realpath -m "$prefix")"
if [ ! -e "$WINEPREFIX/system.reg" ]; then moxel_wine_make_prefix "$WINEPREFIX" >&2; fi

set +e
"$MOXEL_WINE" "$program" "$@"
status=$?
set -e
exit "$status"
