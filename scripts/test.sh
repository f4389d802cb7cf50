#!/usr/bin/env bash
# Sets up and builds Moxel (the Linux program, its sanitizer and fuzzing builds, the Windows
# program), then runs every test: the Linux suites plain and sanitized, the fuzz targets'
# bounded runs, the Windows program's tests under Wine, and the Debian 13 lane
# (scripts/debian13.sh: the Linux program built and tested again in a Debian 13 chroot, and
# the package built here installed there). Nothing here may reach the machine's own buses or
# displays: the whole run gets private D-Bus daemons as its system and session buses, its own
# runtime directory and no display of the desktop it was started from (the lane its own ones,
# in namespaces of its own), and the tests that can make a power request start their own buses
# and refuse to run without them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/private_session.sh
. "$top/scripts/lib/private_session.sh"

scratch="$(mktemp -d)"
# The lane's background jobs, each the leader of a session of its own: ending its process
# group ends all of it (what runs in its namespaces goes with their first process).
jobs_started=()
cleanup() {
  local pid
  for pid in "${jobs_started[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  moxel_end_private_session
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Their scratch folders are made in this one's, so they go with it even when they are killed.
background() {
  TMPDIR="$scratch" setsid "$@" &
  jobs_started+=("$!")
}

# The Debian 13 chroot is made, or the kept one checked, while this machine sets up and
# builds: that is mostly downloading and unpacking.
mkdir -p "$top/build"
lane_log="$top/build/debian13.log"
"$top/scripts/debian13.sh" setup
background "$top/scripts/debian13.sh" prepare >"$top/build/debian13-prepare.log" 2>&1
prepare_job=$!
"$top/scripts/setup.sh" --tests linux linux-asan linux-tsan fuzz windows-x64 windows-x86
# Then the lane builds and tests there (its package from build/linux): beside the suites here
# where the machine has processors to spare, after them on a small one, where two sets of
# compositors and desktops at once would only crowd each other.
start_lane() {
  background "$top/scripts/debian13.sh" test >"$lane_log" 2>&1
  lane_job=$!
}
lane_beside=0
if (($(nproc) >= 8)); then lane_beside=1; fi
if ((lane_beside)); then start_lane; fi

moxel_private_session "$scratch"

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
# The Debian 13 lane.
wait "$prepare_job" || true
if ((!lane_beside)); then start_lane; fi
if wait "$lane_job"; then lane_status=0; else lane_status=1; status=1; fi
jobs_started=()
cat "$lane_log"
((lane_status == 0)) || { echo "test.sh: the Debian 13 lane failed (prepare: build/debian13-prepare.log)"; }
exit $status
