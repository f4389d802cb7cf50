#!/usr/bin/env bash
# Moxel.exe under Wine on a display of two monitors: a message box comes up on the monitor of
# the window that was active, not on the primary one where the application window lives.
e2e_display=two-monitors
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# box_on MONITOR_LEFT MONITOR_WIDTH: the box of the last probe output lies within that column.
box_on() {
  local line left width
  line="$(grep -E '^box ' <<<"$probe_out" | head -n 1)"
  left="$(sed -nE 's/.* left=(-?[0-9]+).*/\1/p' <<<"$line")"
  width="$(sed -nE 's/.* width=([0-9]+).*/\1/p' <<<"$line")"
  if [ -z "$left" ] || [ -z "$width" ] || [ "$left" -lt "$1" ] || [ $((left + width)) -gt $(($1 + $2)) ]; then
    fail "the box is not on the monitor at $1 (width $2): $line"
  fi
}

moxel_start
probe wait-window TForm1 -- monitors
expect "monitor left=0" width=800 primary=1
expect "monitor left=800" width=640 primary=0

# On the primary monitor, where the program starts.
probe wait-active TForm1 -- click TForm1 SpeedButton1 -- wait-box Moxel
box_on 0 800
probe box-ok Moxel -- wait-active TForm1

# Moved to the second monitor: the About box follows it, and the main window is active again
# once it is closed. (The application window goes back to the primary screen's centre.)
probe move TForm1 1000 100 -- wait-state TForm1 left=1000 top=100 -- click TForm1 SpeedButton1 -- wait-box Moxel
box_on 800 640
probe box-ok Moxel -- wait-active TForm1 -- application -- dump TForm1
expect "application" left=400 top=300
expect "form name=Form1" left=1000 top=100 active=1
moxel_stop
