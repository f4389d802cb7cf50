# Sourced by the end-to-end tests of Moxel.exe. Arguments of every test script:
#   <Moxel.exe> <moxel_probe.exe> <Wine prefix>
# and, from CTest's environment, the facts the checks compare with, taken by the build from
# the files that define them: MOXEL_VERSION (the file version, "a.b.c.d") and
# MOXEL_MAIN_CLIENT_SIZE (the main window's client area, "WxH").
# Gives a private session (a D-Bus system bus and an Xvfb display of its own, the run's
# scratch Wine prefix), Moxel.exe started in the background, the probe, and checks on the
# lines the probe prints. Failed checks are counted; the script's exit status says whether
# any failed.
set -euo pipefail

e2e_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$e2e_here/../../scripts/wine/wine-env.sh"

if [ $# -ne 3 ]; then
  echo "usage: $0 <Moxel.exe> <moxel_probe.exe> <Wine prefix>" >&2
  exit 2
fi
for fact in MOXEL_VERSION MOXEL_MAIN_CLIENT_SIZE; do
  if [ -z "${!fact:-}" ]; then
    echo "e2e: $fact is not set (run the test through ctest)" >&2
    exit 2
  fi
done
moxel_exe="$1"
probe_exe="$2"
export WINEPREFIX="$3"
if [ ! -e "$WINEPREFIX/.moxel-scratch-prefix" ]; then
  echo "e2e: $WINEPREFIX is not a scratch prefix (run the wine.prefix test first)" >&2
  exit 2
fi
moxel_wine_find

e2e_scratch="$(mktemp -d)"
e2e_failures=0
moxel_pid=""
probe_out=""

e2e_finish() {
  local status=$?
  moxel_wine_session_stop
  if [ "$e2e_failures" -gt 0 ] && [ -s "$e2e_scratch/moxel.log" ]; then
    echo "--- the program's own output (last lines) ---"
    tail -n 20 "$e2e_scratch/moxel.log"
  fi
  rm -rf "$e2e_scratch"
  if [ "$status" -eq 0 ] && [ "$e2e_failures" -gt 0 ]; then status=1; fi
  echo "e2e: $e2e_failures failed check(s)"
  exit "$status"
}
trap e2e_finish EXIT

# Refuses to run without a private system bus of its own.
# A script may ask for another display (two-monitors) by setting e2e_display before sourcing.
moxel_wine_session_start "$e2e_scratch" "${e2e_display:-display}"

fail() {
  echo "FAILED: $*"
  e2e_failures=$((e2e_failures + 1))
}

# wait_until SECONDS COMMAND...: polls COMMAND every tenth of a second until it succeeds
# (status 0) or SECONDS have passed (status 1): the scripts' one way to wait for something.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then return 1; fi
    sleep 0.1
  done
}

# moxel_start ARGUMENTS... : Moxel.exe in the background; what Wine prints goes to a log.
moxel_start() {
  echo "== Moxel.exe $*"
  "$MOXEL_WINE" "$moxel_exe" "$@" >"$e2e_scratch/moxel.log" 2>&1 &
  moxel_pid=$!
}

# Ends the program and every Wine process of the prefix, and waits for them.
moxel_stop() {
  "$MOXEL_WINESERVER" -k >/dev/null 2>&1 || true
  "$MOXEL_WINESERVER" -w >/dev/null 2>&1 || true
  if [ -n "$moxel_pid" ]; then wait "$moxel_pid" 2>/dev/null || true; fi
  moxel_pid=""
}

# probe COMMAND [ARGS...] [-- COMMAND ...]: runs the probe; its lines are kept in probe_out.
probe() {
  if probe_out="$("$MOXEL_WINE" "$probe_exe" "$@" 2>/dev/null)"; then
    printf '%s\n' "$probe_out"
    return 0
  fi
  printf '%s\n' "$probe_out"
  fail "probe $*"
  return 1
}

# expect LINE_START [KEY=VALUE...]: the last probe output has a line beginning with
# LINE_START that holds every KEY=VALUE as a whole word.
expect() {
  local start="$1"
  shift
  local line
  line="$(grep -F -- "$start" <<<"$probe_out" | grep -E "^${start//[^a-zA-Z0-9 =]/.}( |$)" | head -n 1 || true)"
  if [ -z "$line" ]; then
    fail "no line '$start'"
    return 0
  fi
  local want
  for want in "$@"; do
    if [[ " $line " != *" $want "* ]]; then fail "'$start': expected $want in: $line"; fi
  done
}

# relay_log: the program's Wine output so far (relay traces go there).
relay_log() { cat "$e2e_scratch/moxel.log"; }
