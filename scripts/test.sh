#!/usr/bin/env bash
# Sets up and builds Moxel, then runs every test. Nothing here may reach the machine's real
# system bus: the whole run gets a private D-Bus daemon as its "system bus", and the tests
# that can make a power request start their own and refuse to run without one.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" linux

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
ctest --preset linux
