#!/usr/bin/env bash
# Makes a scratch Wine prefix for the Windows program and its tests.
#   scripts/wine/make-prefix.sh <prefix dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"
[ $# -eq 1 ] || { echo "usage: $0 <prefix dir>" >&2; exit 2; }
prefix="$(realpath -m "$1")"
moxel_wine_find
scratch="$(mktemp -d)"
trap 'moxel_wine_session_stop; rm -rf "$scratch"' EXIT
moxel_wine_session_start "$scratch"
moxel_wine_make_prefix "$prefix"
