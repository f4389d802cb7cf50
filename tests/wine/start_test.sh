#!/usr/bin/env bash
# Moxel.exe under Wine, started with a few command lines (split by the program itself from
# GetCommandLineA), seen from outside through the probe.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# No arguments: the idle window as designed, owned by the application window.
moxel_start
probe wait-active TForm1 -- wait-focus TForm1 Edit1 -- dump TForm1 -- application
expect "form name=Form1" 'class=TForm1' 'caption="Moxel"' visible=1 enabled=1 left=192 top=149 "client=$MOXEL_MAIN_CLIENT_SIZE" \
  active=1 focus=Edit1
expect "control name=Edit1" 'text="0"' readonly=0 selection=0-1 limit=2
expect "control name=Edit2" 'text="0"' readonly=0 limit=2
expect "control name=Edit3" 'text="0"' readonly=0 limit=2
expect "control name=Button1" 'text="start"' enabled=0
expect "control name=Button2" 'text="stop"' enabled=0
expect "control name=ComboBoxMethod" 'text="Power-off"' index=1
expect "control name=CheckBoxForce" 'text="Force"' checked=1
expect "control name=LabelForce" 'text="Be sure to save all unsaved files."' visible=1
expect "control name=SpeedButton1" 'text="about"' enabled=1
expect "application" 'caption="Moxel"' visible=1 width=0 height=0
expect "owner form=TForm1" owned_by_application=1
# The dialog is created hidden at start-up; its window is made when it is first shown, so
# an idle program has none yet.
if grep -q "owner form=TForm2" <<<"$probe_out"; then fail "the hidden dialog has a window before its first showing"; fi
moxel_stop

# The dialog's window once shown: owned by the application window too, and after a cancel
# it stays, hidden, for the next countdown.
moxel_start 0:0:1
probe wait-window TForm2 -- application
expect "owner form=TForm2" owned_by_application=1
probe click TForm2 Button2 -- wait-hidden TForm2 -- dump TForm2
expect "form name=Form2" visible=0
moxel_stop

# A running countdown from the command line: Reboot chosen, Force cleared, the fields
# read-only and counting down.
moxel_start 0:0:5 --noforce --reboot
probe wait-window TForm1 -- dump TForm1
expect "control name=Button1" enabled=0
expect "control name=Button2" enabled=1
expect "control name=Edit1" readonly=1
expect "control name=ComboBoxMethod" 'text="Reboot"' index=2
expect "control name=CheckBoxForce" checked=0
expect "control name=LabelForce" visible=0
probe wait-text TForm1 Edit3 3
moxel_stop

# Quoting, as the program's own splitter reads the raw command line: an empty pair of quotes
# is no argument, and a quoted time carries its blank into the minutes.
moxel_start "" "1: 30:00"
probe wait-window TForm1 -- dump TForm1
expect "control name=Edit1" 'text="1"'
expect "control name=Edit2" 'text=" 30"'
expect "control name=Button2" enabled=1
moxel_stop

# Options are compared after the system's lower-casing (CharLowerBuffA); the last method wins.
moxel_start 1:00:00 --REBOOT --logoff
probe wait-window TForm1 -- dump TForm1
expect "control name=ComboBoxMethod" 'text="Log-off"' index=0
expect "control name=Button2" enabled=1
moxel_stop

# The typing limit binds the user only: a text from the command line is shown whole.
moxel_start --reboot
probe wait-window TForm1 -- dump TForm1
expect "control name=Edit3" 'text="--reboot"' limit=2
expect "control name=ComboBoxMethod" 'text="Power-off"'
moxel_stop

# A time out of range: the focus request made during creation fails, and its report comes in
# a message box captioned "Moxel" before the main window is on screen; the window follows.
moxel_start 5:75
probe wait-box Moxel
expect "box" 'caption="Moxel"' 'text="Cannot focus a disabled or invisible window."' owner=TApplication
# The report comes before the main window is on screen (its window is made when it is shown).
if "$MOXEL_WINE" "$probe_exe" dump TForm1 2>/dev/null | grep -q " visible=1"; then
  fail "the main window is on screen before its creation's error report is closed"
fi
probe box-ok Moxel -- wait-active TForm1 -- wait-focus TForm1 Edit3 -- dump TForm1
expect "form name=Form1" visible=1 focus=Edit3
expect "control name=Edit1" 'text="0"'
expect "control name=Edit2" 'text="5"'
expect "control name=Edit3" 'text="75"' selection=0-2
expect "control name=Button1" enabled=0
moxel_stop
