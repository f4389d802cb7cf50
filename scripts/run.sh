#!/usr/bin/env bash
# Sets up and builds Moxel, then starts it with the given arguments.
#   scripts/run.sh [time] [options]      e.g. scripts/run.sh 0:30:00 --reboot
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" linux
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither WAYLAND_DISPLAY nor DISPLAY is set). Start Moxel on a desktop, or under a virtual one:" >&2
  echo "     xvfb-run -a $top/build/linux/app/moxel $*" >&2
  exit 1
fi
exec "$top/build/linux/app/moxel" "$@"
