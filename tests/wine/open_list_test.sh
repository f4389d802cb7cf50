#!/usr/bin/env bash
# Moxel.exe under Wine: Enter and Esc while the method list is dropped down belong to the list
# (Enter takes the highlighted item, Esc keeps the old one, both close it); neither presses
# "start", the default button.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

moxel_start
# A valid time, so that "start" is enabled and Enter on a closed list would press it.
probe wait-foreground TForm1 -- wait-focus TForm1 Edit1 -- input tab tab -- wait-focus TForm1 Edit3 -- \
  type TForm1 Edit3 1 -- wait-text TForm1 Edit3 1 -- input tab tab tab -- wait-focus TForm1 ComboBoxMethod -- \
  input alt+down -- wait-state TForm1 ComboBoxMethod dropped=1 -- dump TForm1
expect "control name=ComboBoxMethod" index=1 dropped=1
expect "control name=Button1" enabled=1

# Input is handled in order: once a Tab after the keys under test has moved the focus from the
# list (the last in the tab order) round to the hours field, whatever those keys would have
# pressed has been pressed. Five Tabs more bring the focus back to the list.
tab_to_hours=(input tab -- wait-focus TForm1 Edit1 -- dump TForm1)
tab_to_list=(input tab tab tab tab tab -- wait-focus TForm1 ComboBoxMethod)

# Enter with the highlight one row down: "Reboot" is taken, the list closes, no countdown.
probe input down enter -- wait-state TForm1 ComboBoxMethod dropped=0 -- dump TForm1
expect "control name=ComboBoxMethod" index=2 dropped=0
expect "form name=Form1" focus=ComboBoxMethod
probe "${tab_to_hours[@]}"
expect "control name=Button1" enabled=1
expect "control name=Button2" enabled=0
expect "control name=Edit3" 'text="1"' readonly=0
probe "${tab_to_list[@]}"

# Esc with the highlight moved: the list closes and nothing is pressed. (Which item it closes on
# is the list's own business: Wine's keeps the highlighted one, Qt's the old one.)
probe input alt+down -- wait-state TForm1 ComboBoxMethod dropped=1 -- dump TForm1
expect "control name=ComboBoxMethod" index=2 dropped=1
probe input down escape -- wait-state TForm1 ComboBoxMethod dropped=0 -- dump TForm1
expect "control name=ComboBoxMethod" dropped=0
expect "form name=Form1" focus=ComboBoxMethod
shown="$(sed -nE 's/^control name=ComboBoxMethod kind=combobox text="([^"]*)".*/\1/p' <<<"$probe_out")"
probe "${tab_to_hours[@]}"
expect "control name=Button1" enabled=1
expect "control name=Edit3" 'text="1"' readonly=0
probe "${tab_to_list[@]}"

# With the list closed, Enter presses "start"; at the expiry the dialog's caption is the method
# the list shows, so the program took the same choice as the list.
probe input enter -- wait-window TForm2 -- dump TForm2
expect "form name=Form2" "caption=\"${shown^^}\""
probe input escape -- wait-hidden TForm2
moxel_stop
