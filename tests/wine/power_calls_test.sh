#!/usr/bin/env bash
# The exact power requests of Moxel.exe under Wine, read from Wine's relay trace of the calls
# into the system: the privilege step, then one request per confirmed expiry.
#
# Safety: Wine's ExitWindowsEx ends the Wine session of the scratch prefix, never the host;
# the session's wineserver is ended after each case, and Wine runs against a private D-Bus
# system bus (e2e_common.sh refuses to run without one).
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Only the calls that matter are traced (a full relay trace is far too slow). Advapi32's token
# calls are traced under both names, as they may be forwarded to kernelbase.
"$MOXEL_WINE" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f /d \
  'user32.ExitWindowsEx;kernel32.SetSystemPowerState;kernelbase.SetSystemPowerState;advapi32.OpenProcessToken;kernelbase.OpenProcessToken;advapi32.LookupPrivilegeValueA;advapi32.AdjustTokenPrivileges;kernelbase.AdjustTokenPrivileges;user32.SendMessageA;user32.DefWindowProcA' \
  >/dev/null 2>&1
"$MOXEL_WINESERVER" -w

call_seen() { relay_log | grep -Eiq "$1"; }

# wait_for_call PATTERN: the relay trace shows a call matching PATTERN (an extended regular
# expression, matched ignoring case: Wine names kernel32 "KERNEL32") within a minute, the give-up bound.
wait_for_call() {
  local pattern="$1"
  if wait_until 60 call_seen "$pattern"; then
    relay_log | grep -Ei "$pattern" | head -n 1
  else
    fail "no call matching $pattern"
  fi
}

# call_line PATTERN: the line number of the first matching call in the relay trace, 0 if none.
call_line() {
  local found
  found="$(relay_log | grep -Ein "$1" | head -n 1 | cut -d: -f1)"
  echo "${found:-0}"
}

# power_case "ARGUMENTS" HOW EXPECTED_CALL: starts a countdown of one second, confirms the
# dialog (click: "Shutdown now!"; enter: the Enter key on it), and checks the privilege step
# and the request.
power_case() {
  local arguments="$1" how="$2" call="$3"
  # shellcheck disable=SC2086
  WINEDEBUG=trace+relay moxel_start $arguments
  probe wait-window TForm2
  case "$how" in
    click) probe click TForm2 Button1 ;;
    enter) probe key TForm2 Button1 enter ;;
  esac
  wait_for_call "$call"
  # The privilege step comes first, on the program's own process token, then the request.
  local open lookup adjust request
  open="$(call_line ":Call (advapi32|kernelbase)\.OpenProcessToken\(ffffffffffffffff,00000028,")"
  lookup="$(call_line ':Call advapi32\.LookupPrivilegeValueA\(00000000,[0-9a-f]+ "SeShutdownPrivilege",')"
  adjust="$(call_line ":Call (advapi32|kernelbase)\.AdjustTokenPrivileges\([0-9a-f]+,00000000,[0-9a-f]+,00000000,00000000,00000000\)")"
  request="$(call_line "$call")"
  if ! [ "$open" -gt 0 ] || ! [ "$open" -lt "$lookup" ] || ! [ "$lookup" -lt "$adjust" ] || ! [ "$adjust" -lt "$request" ]; then
    fail "$arguments: the calls are not in the order token, lookup, adjustment, request (lines $open $lookup $adjust $request)"
  fi
  # Exactly one request.
  local requests
  requests="$(relay_log | grep -Eic ":Call user32\.ExitWindowsEx|:Call kernel(32|base)\.SetSystemPowerState|:Call user32\.SendMessageA\([0-9a-f]+,00000112," || true)"
  if [ "$requests" != 1 ]; then fail "$arguments: $requests power requests, not 1"; fi
  moxel_stop
}

power_case "0:0:1 --reboot --noforce" click ":Call user32\.ExitWindowsEx\(00000002,00000000\)"
power_case "0:0:1 --poweroff" enter ":Call user32\.ExitWindowsEx\(0000000c,00000000\)"
power_case "0:0:1 --logoff" click ":Call user32\.ExitWindowsEx\(00000004,00000000\)"
power_case "0:0:1 --suspend" click ":Call kernel(32|base)\.SetSystemPowerState\(00000001,00000001\)"
power_case "0:0:1 --hibernate --noforce" click ":Call kernel(32|base)\.SetSystemPowerState\(00000000,00000000\)"

# Monitor-off goes to the application window, whose procedure hands SC_MONITORPOWER on to
# DefWindowProcA; here the dialog is left alone and confirms itself after ten seconds.
WINEDEBUG=trace+relay moxel_start 0:0:1 --monitoroff
probe wait-window TForm1 -- application
application_window="$(sed -n 's/^application handle=\([0-9a-f]*\) .*/\1/p' <<<"$probe_out")"
probe wait-window TForm2 -- wait-hidden TForm2 60000
wait_for_call ":Call user32\.SendMessageA\($application_window,00000112,0000f170,00000002\)"
wait_for_call ":Call user32\.DefWindowProcA\($application_window,00000112,0000f170,00000002\)"
if ! [ "$(call_line ":Call user32\.SendMessageA\($application_window,00000112,")" -lt \
  "$(call_line ":Call user32\.DefWindowProcA\($application_window,00000112,0000f170,")" ]; then
  fail "SC_MONITORPOWER did not reach DefWindowProcA through the application window's procedure"
fi
moxel_stop

# A cancelled dialog makes no request, and the window is left idle at 0, 0, 0. Messages are
# handled in order: once a Tab posted after the dialog has gone has moved the focus on from the
# hours field, where it was, the cancel has been handled to its end.
WINEDEBUG=trace+relay moxel_start 0:0:1 --reboot
probe wait-window TForm2 -- click TForm2 Button2 -- wait-hidden TForm2 -- key TForm1 Edit1 tab -- \
  wait-focus TForm1 Edit2 -- dump TForm1
expect "control name=Edit1" 'text="0"' readonly=0
expect "control name=Button2" enabled=0
if relay_log | grep -Eiq ":Call user32\.ExitWindowsEx|:Call kernel(32|base)\.SetSystemPowerState"; then
  fail "a cancelled dialog made a power request"
fi
moxel_stop
