#!/usr/bin/env bash
# Moxel.exe keeps the computer awake while its countdown runs: the execution state calls in
# Wine's relay trace, the hold when the timer goes on and its release when it goes off, before
# the dialog and so before the power request; at "stop" and at the program's end as well.
#
# Safety: as in power_calls_test.sh, a confirmed power-off ends only the scratch prefix's Wine
# session, and Wine runs against a private D-Bus system bus.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

"$MOXEL_WINE" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f /d \
  'kernel32.SetThreadExecutionState;kernelbase.SetThreadExecutionState;user32.ExitWindowsEx' >/dev/null 2>&1
"$MOXEL_WINESERVER" -w

hold=':Call kernel(32|base)\.SetThreadExecutionState\(80000001\)'
release=':Call kernel(32|base)\.SetThreadExecutionState\(80000000\)'
any_state=':Call kernel(32|base)\.SetThreadExecutionState\('

call_seen() { relay_log | grep -Eiq "$1"; }

# states: the execution state calls so far, "hold" or "release" each, on one line.
states() {
  relay_log | grep -Ei "$any_state" | sed -E 's/.*SetThreadExecutionState\(80000001\).*/hold/I;
    s/.*SetThreadExecutionState\(80000000\).*/release/I' | paste -sd ' ' -
}

# expect_states CASE EXPECTED: the calls so far are exactly EXPECTED, waiting for the last one.
expect_states() {
  local last="${2##* }"
  if [ "$last" = hold ]; then wait_until 60 call_seen "$hold" || true; fi
  if [ "$last" = release ]; then wait_until 60 call_seen "$release" || true; fi
  local seen
  seen="$(states)"
  echo "$1: execution state calls: $seen"
  if [ "$seen" != "$2" ]; then fail "$1: execution state calls '$seen', expected '$2'"; fi
}

line_of() {
  local found
  found="$(relay_log | grep -Ein "$1" | head -n 1 | cut -d: -f1)"
  echo "${found:-0}"
}

# Started by the command line, released by "stop"; nothing while idle before or after.
WINEDEBUG=trace+relay moxel_start 1:0:0
probe wait-window TForm1 -- wait-state TForm1 Button2 enabled=1
expect_states "command-line start" "hold"
probe click TForm1 Button2 -- wait-state TForm1 Button1 enabled=1
expect_states "stop" "hold release"
moxel_stop

# Released by the expiry before the dialog shows, so before the power request it leads to.
WINEDEBUG=trace+relay moxel_start 0:0:1 --poweroff
probe wait-window TForm2
expect_states "expiry, dialog open" "hold release"
probe click TForm2 Button1
if wait_until 60 call_seen ':Call user32\.ExitWindowsEx\(0000000c,00000000\)'; then
  if ! [ "$(line_of "$release")" -lt "$(line_of ':Call user32\.ExitWindowsEx\(')" ]; then
    fail "expiry: the hold was not released before ExitWindowsEx"
  fi
else
  fail "expiry: no ExitWindowsEx after the dialog"
fi
expect_states "expiry, after the request" "hold release"
moxel_stop

# Closed while counting: released as the program ends.
WINEDEBUG=trace+relay moxel_start 1:0:0
probe wait-window TForm1 -- wait-state TForm1 Button2 enabled=1
expect_states "closing, counting" "hold"
probe close TForm1
expect_states "closing" "hold release"
moxel_stop
