#!/usr/bin/env bash
# Moxel.exe under Wine: Enter and Esc with and without Shift, Ctrl or Alt held, and every way
# of closing the main window and the confirmation dialog, seen as a user sees them: which
# window is left, the fields, whether a power request was made, whether the program runs.
# Also Alt+Space, which opens the window menu, and the activation handed from outside to a
# window that a modal dialog or a message box has disabled.
#
# Keys are real keyboard input (SendInput to the foreground window), so the program reads the
# modifiers from its own key state, as it does for a user's keys. Alt+F4 is also posted as the
# system queues it (WM_SYSKEYDOWN with the Alt bit), and the title bar's close box as
# WM_SYSCOMMAND SC_CLOSE, which the default window procedure turns into WM_CLOSE.
#
# Safety as in power_calls_test.sh: Wine's ExitWindowsEx ends the scratch prefix's session,
# never the host's, and Wine runs against a private D-Bus system bus.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

"$MOXEL_WINE" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f /d \
  'user32.ExitWindowsEx;kernel32.SetSystemPowerState;kernelbase.SetSystemPowerState' >/dev/null 2>&1
"$MOXEL_WINESERVER" -w

# The power requests are read from Wine's relay trace of the program.
moxel_start_traced() { WINEDEBUG=trace+relay moxel_start "$@"; }
request_pattern=":Call user32\.ExitWindowsEx|:Call kernel(32|base)\.SetSystemPowerState"

expect_no_request() {
  if relay_log | grep -Eiq "$request_pattern"; then fail "$1: a power request was made"; fi
}

expect_running() {
  if ! kill -0 "$moxel_pid" 2>/dev/null; then fail "$1: the program ended"; fi
}

# expect_ended WHAT: the program ends (within a minute, the give-up bound), with exit code 0.
moxel_ended() { ! kill -0 "$moxel_pid" 2>/dev/null; }
expect_ended() {
  if ! wait_until 60 moxel_ended; then
    fail "$1: the program did not end"
    return 0
  fi
  local status=0
  wait "$moxel_pid" || status=$?
  moxel_pid=""
  if [ "$status" -ne 0 ]; then fail "$1: exit code $status, not 0"; fi
}

# expect_idle_after_cancel WHAT: the dialog answered "cancel": the main window is idle at
# 0, 0, 0 with the fields editable, both buttons disabled and the expired caption kept.
expect_idle_after_cancel() {
  expect "form name=Form1" visible=1 enabled=1 'caption="Shuttind Down.........."'
  expect "control name=Edit1" 'text="0"' readonly=0
  expect "control name=Edit3" 'text="0"' readonly=0
  expect "control name=Button1" enabled=0
  expect "control name=Button2" enabled=0
  expect_running "$1"
  expect_no_request "$1"
}

# Input is handled in order: once a Tab or an arrow after the keys under test has moved the
# focus, the keys before it have been handled too. A key with modifiers goes as a "chord": the
# modifiers stay down until the Down arrow after the key has moved the focus.

# After a cancelled dialog: a Tab on the main window moves the focus on from the hours field,
# where it was; then the cancel has been handled to its end (the fields' last changes, and a
# request or a close it might wrongly have made) before the look.
after_cancel=(wait-hidden TForm2 -- wait-foreground TForm1 -- input tab -- wait-focus TForm1 Edit2 -- dump TForm1)

# The main window, idle with a valid time and then counting down: Esc does nothing, Enter with
# a modifier held does nothing, Enter alone presses "start". Tab selects the seconds, so the
# typed digits replace them.
moxel_start_traced
probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- input tab tab -- wait-focus TForm1 Edit3 -- \
  type TForm1 Edit3 50 -- wait-text TForm1 Edit3 50 -- input escape tab -- wait-focus TForm1 Button1 -- dump TForm1
expect "form name=Form1" visible=1 enabled=1 'caption="Moxel"'
expect "control name=Edit3" 'text="50"' readonly=0
expect "control name=Button1" enabled=1
expect_running "Esc on the main window"
for combo in shift+enter ctrl+enter alt+enter; do
  probe chord TForm1 Button1 "$combo" -- wait-focus TForm1 CheckBoxForce -- dump TForm1 -- \
    input up -- wait-focus TForm1 Button1
  expect "control name=Button1" enabled=1
  expect "control name=Button2" enabled=0
  expect "control name=Edit3" 'text="50"' readonly=0
done
probe input enter -- wait-text TForm1 Edit3 49 -- dump TForm1
expect "control name=Button1" enabled=0
expect "control name=Button2" enabled=1
expect "control name=Edit3" readonly=1
# While it counts down: Esc does not stop it, nor does Enter on "stop" with a modifier held.
probe input escape tab tab tab tab -- wait-focus TForm1 Button2
for combo in shift+enter ctrl+enter alt+enter; do
  probe chord TForm1 Button2 "$combo" -- wait-focus TForm1 CheckBoxForce -- dump TForm1 -- \
    input up -- wait-focus TForm1 Button2
  expect "control name=Button2" enabled=1
  expect "control name=Edit3" readonly=1
done
moxel_stop

# Closing the main window while it counts down ends the program at once, with no request:
# Alt+F4 typed, Alt+F4 as the system queues it to the focused field, and the close box.
for how in "input alt+f4" "syskey TForm1 Edit1 f4" "syscommand TForm1 close"; do
  moxel_start_traced 0:0:30
  # shellcheck disable=SC2086
  probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- $how
  expect_ended "$how on the main window"
  expect_no_request "$how on the main window"
  moxel_stop
done

# Each way of cancelling the dialog (the focus is on "Shutdown now!"): Esc typed, Alt+F4 typed,
# Alt+F4 as the system queues it, the close box, and WM_CLOSE.
for how in "input escape" "input alt+f4" "syskey TForm2 Button1 f4" "syscommand TForm2 close" "close TForm2"; do
  moxel_start_traced 0:0:1
  # shellcheck disable=SC2086
  probe wait-foreground TForm2 -- wait-focus TForm2 Button1 -- $how -- "${after_cancel[@]}"
  expect_idle_after_cancel "$how on the dialog"
  moxel_stop
done

# While the dialog is open the main window cannot be closed, neither by its close box nor by
# Alt+F4 (posted before the Down arrow, so handled before it); Esc or Enter with Shift, Ctrl or
# Alt held leaves the dialog open. Then Enter on "Cancel" cancels.
moxel_start_traced 0:0:1
probe wait-foreground TForm2 -- wait-focus TForm2 Button1 -- syscommand TForm1 close -- syskey TForm1 Edit1 f4 -- \
  chord TForm2 Button1 shift+escape -- wait-focus TForm2 Button2 -- dump TForm2 -- dump TForm1
expect "form name=Form2" visible=1 'caption="POWER-OFF"'
expect "form name=Form1" visible=1 enabled=0
expect_running "closing the main window under the dialog"
# One probe for them all: the dialog confirms itself ten seconds after it appeared.
chords=()
for combo in ctrl+escape alt+escape shift+enter ctrl+enter alt+enter; do
  chords+=(input up -- wait-focus TForm2 Button1 -- chord TForm2 Button1 "$combo" -- wait-focus TForm2 Button2 --)
done
probe "${chords[@]}" dump TForm2
expect "form name=Form2" visible=1 focus=Button2
expect_no_request "Esc or Enter with a modifier on the dialog"
probe input enter -- "${after_cancel[@]}"
expect_idle_after_cancel "Enter on Cancel"
moxel_stop

# The main window handed the activation while the dialog is open (as a late focus event of
# the X server can hand it): the dialog comes forward again and keeps the keyboard. "activate"
# returns once the program has handled the main window's activation, so the dialog seen in
# front afterwards is one that came back, not one the activation has not reached yet.
moxel_start_traced 0:0:1
probe wait-foreground TForm2 -- wait-focus TForm2 Button1 -- activate TForm1 -- \
  wait-foreground TForm2 -- wait-focus TForm2 Button1 -- dump TForm1
expect "form name=Form1" visible=1 enabled=0
expect_running "the main window activated under the dialog"
expect_no_request "the main window activated under the dialog"
moxel_stop

# The same for the About box: the main window handed the activation, or the application
# window (a click on the taskbar entry), while the box is open: the box comes forward again.
for window in TForm1 TApplication; do
  moxel_start
  probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- click TForm1 SpeedButton1 -- wait-box Moxel -- \
    wait-foreground '#32770' -- activate "$window" -- wait-foreground '#32770' -- dump TForm1
  expect "form name=Form1" visible=1 enabled=0
  probe box-ok Moxel -- wait-foreground TForm1 -- wait-focus TForm1 Edit1
  moxel_stop
done

# Alt+Space is the window menu's key: on the "Force" box and on "Shutdown now!" it opens the
# window menu (Esc closes it), and neither toggles the box nor presses the button.
moxel_start
probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- input tab tab tab -- wait-focus TForm1 CheckBoxForce -- \
  input alt+space -- wait-menu -- input escape -- wait-hidden '#32768' -- dump TForm1
expect "control name=CheckBoxForce" checked=1
expect "control name=LabelForce" visible=1
moxel_stop
moxel_start_traced 0:0:1
probe wait-foreground TForm2 -- wait-focus TForm2 Button1 -- input alt+space -- wait-menu -- dump TForm2
expect "form name=Form2" visible=1
expect_no_request "Alt+Space on the dialog"
probe input escape -- wait-hidden '#32768' -- dump TForm2
expect "form name=Form2" visible=1
expect_no_request "Alt+Space on the dialog"
moxel_stop

# Enter alone on "Shutdown now!" confirms, and the request follows: the check that the relay
# trace shows a request when one is made.
# The main window is active with its focus in place before the dialog comes, so no late
# activation of it races the keystroke.
moxel_start_traced 0:0:3
probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- wait-foreground TForm2 -- wait-focus TForm2 Button1 -- \
  input enter
forced_power_off_seen() { relay_log | grep -Eiq ":Call user32\.ExitWindowsEx\(0000000c,00000000\)"; }
if ! wait_until 60 forced_power_off_seen; then
  fail "Enter on \"Shutdown now!\" made no forced power-off request"
fi
moxel_stop
