#!/usr/bin/env bash
# Sets up and builds Moxel (the Linux program, its sanitizer and fuzzing builds, the Windows
# program), then runs every test: the Linux suites plain and sanitized, the fuzz targets'
# bounded runs, the Windows program's tests under Wine. Nothing here may reach the
# machine's real system bus: the whole run gets a private D-Bus daemon as its "system bus",
# and the tests that can make a power request start their own and refuse to run without one.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" linux linux-asan fuzz windows-x64 windows-x86

scratch="$(mktemp -d)"
bus_pid=""
cleanup() {
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
{ read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
  --address="unix:path=$scratch/system_bus_socket")
export DBUS_SYSTEM_BUS_ADDRESS="$bus_address"
export MOXEL_PRIVATE_SYSTEM_BUS="$bus_address"

cd "$top"
status=0
ctest --preset linux || status=1
# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer.
ctest --preset linux-asan || status=1
# A short bounded run of each fuzz target over its seeds.
ctest --preset fuzz || status=1
# The Windows program and its tests under Wine.
ctest --preset windows-x64 || status=1
# clang-format and clang-tidy over the project's own sources.
scripts/check-style.sh build/linux || status=1
exit $status
