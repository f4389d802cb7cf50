#!/usr/bin/env bash
# Sets up and builds Moxel (the Linux program, its sanitizer and fuzzing builds, the Windows
# program), then runs every test: the Linux suites plain and sanitized, the fuzz targets'
# bounded runs, the Windows program's tests under Wine. Nothing here may reach the
# machine's own buses or displays: the whole run gets private D-Bus daemons as its system and
# session buses, its own runtime directory and no display of the desktop it was started
# from, and the tests that can make a power request start their own buses and refuse to run
# without them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" --tests linux linux-asan linux-tsan fuzz windows-x64 windows-x86

scratch="$(mktemp -d)"
bus_pids=()
cleanup() {
  if ((${#bus_pids[@]})); then kill "${bus_pids[@]}" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# private_bus NAME VARIABLE: starts a dbus-daemon on a socket in the scratch folder and
# exports its address as VARIABLE.
private_bus() {
  local address pid
  { read -r address; read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    --address="unix:path=$scratch/$1_bus_socket")
  bus_pids+=("$pid")
  export "$2=$address"
}
private_bus system DBUS_SYSTEM_BUS_ADDRESS
private_bus session DBUS_SESSION_BUS_ADDRESS
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DISPLAY WAYLAND_DISPLAY

cd "$top"
# The tests run side by side, one per processor (MOXEL_TEST_JOBS says otherwise, on a machine
# shared with other work): each starts its own buses, displays and servers, and the cases that
# start compositors or whole desktops claim two processors each (moxel_discover_tests in
# tests/CMakeLists.txt), so a two-core machine runs those alone. No test counts on an idle
# machine: each waits for the state it needs.
jobs="${MOXEL_TEST_JOBS:-$(nproc)}"
status=0
ctest --preset linux -j "$jobs" || status=1
# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer.
ctest --preset linux-asan -j "$jobs" || status=1
# The requests' threads under ThreadSanitizer: the power services' tests (the courier's and
# the keep-awake hold's among them) and the program's own tests that make requests. The
# preset's TSAN_OPTIONS make any report fail its test.
ctest --preset linux-tsan -j "$jobs" || status=1
# A short bounded run of each fuzz target over its seeds.
ctest --preset fuzz -j "$jobs" || status=1
# The Windows program and its tests under Wine (those on Wine take its prefix one at a time).
ctest --preset windows-x64 -j "$jobs" || status=1
# clang-format and clang-tidy over the project's own sources.
scripts/check-style.sh build/linux || status=1
exit $status
