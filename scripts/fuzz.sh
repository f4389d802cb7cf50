#!/usr/bin/env bash
# Runs every fuzz target for longer than the test run does.
#   scripts/fuzz.sh [seconds per target]        (default: 300)
# Configures and builds the "fuzz" preset (Clang, libFuzzer, the sanitizers) unless
# MOXEL_FUZZ_BUILD_DIR names a build that is already configured with MOXEL_FUZZ on. The
# targets run as many at a time as there are cores, each in its scratch corpus in the build
# tree (runs/<target>/corpus), seeded from fuzz/corpus and kept from one run to the next, so
# repeated runs go deeper. The source tree is never written to.
# A crash fails the script; its input is in runs/<target>/artifacts, to be added to the seed
# corpus and, as a unit test, to the suite of the code that failed.
set -euo pipefail

seconds="${1:-300}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build="${MOXEL_FUZZ_BUILD_DIR:-}"
if [ -z "$build" ]; then
  build="$top/build/fuzz"
  (cd "$top" && cmake --preset fuzz >/dev/null)
fi
cmake --build "$build"

# The targets cut themselves off from the system table and the system bus; the bus address
# is pointed nowhere here as well, for anything they start.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/moxel-fuzz/system_bus_socket"

status=0
MOXEL_FUZZ_SECONDS="$seconds" MOXEL_FUZZ_KEEP_CORPUS=1 \
  ctest --test-dir "$build" -L fuzz --output-on-failure -j "$(nproc)" --timeout $((seconds + 600)) || status=$?

# The closing figures of each run: inputs tried, speed, what the corpus grew by.
for log in "$build"/fuzz/runs/*/fuzz.log; do
  [ -f "$log" ] || continue
  name="$(basename "$(dirname "$log")")"
  # A run cut short (a crash, a timeout) may lack either line: that is no reason to stop here.
  figures="$( (grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" || true) |
    sed 's/^stat:://; s/:[[:space:]]*/=/' | tr '\n' ' ')"
  coverage="$( (grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true) | sed -E 's/.*(cov: [0-9]+).*(corp: [^ ]+).*/\1 \2/')"
  printf '%-28s %s %s\n' "$name" "${coverage:-(no closing figures)}" "$figures"
done
exit "$status"
