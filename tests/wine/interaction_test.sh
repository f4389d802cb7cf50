#!/usr/bin/env bash
# Moxel.exe under Wine, used as a user would: keys and typing into the native fields, the
# buttons, the Force box, the About box with the version read from the program file, and
# closing the window.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

moxel_start
probe wait-window TForm1
# Tab moves the focus and selects the whole field, so typing replaces it; the fields take
# two characters from the keyboard. The keys are posted and handled in order: the seconds,
# typed last, show "7" once the "3" too many for the minutes has been handled.
probe key TForm1 Edit1 tab -- key TForm1 Edit2 tab -- type TForm1 Edit2 123 -- type TForm1 Edit3 7 -- \
  wait-state TForm1 Edit3 'text="7"' -- dump TForm1
expect "form name=Form1" focus=Edit3
expect "control name=Edit2" 'text="12"'
expect "control name=Edit3" 'text="7"'
expect "control name=Button1" enabled=1
expect "control name=Button2" enabled=0

# Enter in a field presses "start"; the countdown runs.
probe key TForm1 Edit3 enter -- wait-text TForm1 Edit3 5 -- dump TForm1
expect "control name=Button1" enabled=0
expect "control name=Button2" enabled=1
expect "control name=Edit2" readonly=1 'text="12"'

# The About box while the countdown runs: the version comes from the program file's own
# version block, and the countdown goes on under the box.
probe click TForm1 SpeedButton1 -- wait-box Moxel
if [[ "$probe_out" != *'text="Moxel v'"$MOXEL_VERSION"'\n\n'* ]]; then fail "About box text: $probe_out"; fi
probe wait-text TForm1 Edit3 2 -- box-ok Moxel -- wait-state TForm1 enabled=1 active=1 focus=Edit3 -- dump TForm1
# The flat "about" button never took the focus: it is back where it was.
expect "form name=Form1" enabled=1 active=1 focus=Edit3

# "stop" ends the countdown; "stop" disabled is the last of its changes.
probe click TForm1 Button2 -- wait-state TForm1 Button2 enabled=0 -- dump TForm1
expect "control name=Button1" enabled=1
expect "control name=Button2" enabled=0
expect "control name=Edit1" readonly=0

# Force: unticking hides the warning, ticking shows it again; the warning changes after the box.
probe click TForm1 CheckBoxForce -- wait-state TForm1 LabelForce visible=0 -- dump TForm1
expect "control name=CheckBoxForce" checked=0
expect "control name=LabelForce" visible=0
probe click TForm1 CheckBoxForce -- wait-state TForm1 LabelForce visible=1 -- dump TForm1
expect "control name=CheckBoxForce" checked=1
expect "control name=LabelForce" visible=1

# Holding the space bar on Force changes it once per press, however many times the key-down
# repeats (an odd number of repeats would toggle it back and forth to where it was). Keys are
# handled in order, so once the Up arrow after the key-up has moved the focus to "start", every
# repeat has been handled; the Down arrow brings the focus back before the look.
arrows_round_trip=(key TForm1 CheckBoxForce up -- wait-focus TForm1 Button1 --
  key TForm1 Button1 down -- wait-focus TForm1 CheckBoxForce)
probe wait-focus TForm1 CheckBoxForce -- hold TForm1 CheckBoxForce space 5 -- "${arrows_round_trip[@]}" -- dump TForm1
expect "control name=CheckBoxForce" checked=0
expect "control name=LabelForce" visible=0
probe hold TForm1 CheckBoxForce space 5 -- "${arrows_round_trip[@]}" -- dump TForm1
expect "control name=CheckBoxForce" checked=1
expect "control name=LabelForce" visible=1

# Closing the main window ends the program with exit code 0.
probe close TForm1
status=0
moxel_ended() { ! kill -0 "$moxel_pid" 2>/dev/null; }
if ! wait_until 60 moxel_ended; then
  fail "the program did not end when its main window was closed"
else
  wait "$moxel_pid" || status=$?
  moxel_pid=""
  if [ "$status" -ne 0 ]; then fail "exit code $status, not 0"; fi
fi
moxel_stop
