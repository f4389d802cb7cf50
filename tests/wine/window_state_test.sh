#!/usr/bin/env bash
# Moxel.exe under Wine: the show command it is started with, and minimising and restoring,
# which act on the application window that stands for the program on the taskbar; the
# countdown goes on while the program is minimised.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Started minimised and not activated (show command 7): only the taskbar entry is there.
# The program started by the probe keeps the probe's output open (Wine hands a new process its
# parent's file descriptors), so this probe writes to a file instead of to the script.
"$MOXEL_WINE" "$probe_exe" launch 7 "$moxel_exe" 0:1:0 </dev/null >"$e2e_scratch/launch.log" 2>&1 ||
  fail "launch: $(cat "$e2e_scratch/launch.log")"
probe wait-state application visible=1 minimized=1 -- wait-state TForm1 visible=0 -- application -- dump TForm1
expect "application" visible=1 minimized=1
expect "form name=Form1" visible=0
expect "control name=Button2" enabled=1
# Restored from the taskbar: the main window comes back and is the active window.
probe syscommand application restore -- wait-active TForm1 -- application -- dump TForm1
expect "application" minimized=0
expect "form name=Form1" visible=1 active=1
moxel_stop

# Started maximised (show command 3): the main window comes up maximised and active, with the
# focus in the hours field, though it has no maximise box.
"$MOXEL_WINE" "$probe_exe" launch 3 "$moxel_exe" </dev/null >"$e2e_scratch/launch.log" 2>&1 ||
  fail "launch: $(cat "$e2e_scratch/launch.log")"
probe wait-active TForm1 -- wait-focus TForm1 Edit1 -- dump TForm1
expect "form name=Form1" visible=1 minimized=0 maximized=1 active=1 focus=Edit1
moxel_stop

# Minimised from the main window's title bar while counting down: the window goes with the
# application window, the countdown goes on, and restoring brings the window back.
moxel_start 0:0:9
# The application window goes down first, then the main window is hidden.
probe wait-active TForm1 -- syscommand TForm1 minimize -- wait-state application minimized=1 -- \
  wait-state TForm1 visible=0 -- application -- dump TForm1
expect "application" minimized=1
expect "form name=Form1" visible=0
probe wait-text TForm1 Edit3 5 -- syscommand application restore -- wait-active TForm1 -- dump TForm1
expect "form name=Form1" visible=1 active=1
moxel_stop

# Started minimised with a time: when the countdown runs out, the dialog brings the whole
# program back as the taskbar would, so after "Cancel" the main window is on screen, idle, and
# takes a new time.
"$MOXEL_WINE" "$probe_exe" launch 7 "$moxel_exe" 0:0:2 </dev/null >"$e2e_scratch/launch.log" 2>&1 ||
  fail "launch: $(cat "$e2e_scratch/launch.log")"
probe wait-window TForm2 -- application -- dump TForm1
expect "application" visible=1 minimized=0
expect "form name=Form1" visible=1
probe click TForm2 Button2 -- wait-hidden TForm2 -- wait-active TForm1 -- application -- dump TForm1
expect "application" minimized=0
expect "form name=Form1" visible=1 active=1
expect "control name=Button1" enabled=0
expect "control name=Button2" enabled=0
expect "control name=Edit3" readonly=0 'text="0"'
probe key TForm1 Edit2 tab -- type TForm1 Edit3 30 -- wait-state TForm1 Edit3 'text="30"' -- dump TForm1
expect "control name=Edit3" 'text="30"'
expect "control name=Button1" enabled=1
moxel_stop

# The same after minimising from the main window's title bar while counting down.
moxel_start 0:0:3
probe wait-active TForm1 -- syscommand TForm1 minimize -- wait-state application minimized=1 -- application
expect "application" minimized=1
probe wait-window TForm2 -- click TForm2 Button2 -- wait-hidden TForm2 -- wait-active TForm1 -- dump TForm1
expect "form name=Form1" visible=1 active=1
expect "control name=Edit3" readonly=0
moxel_stop
