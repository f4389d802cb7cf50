#!/usr/bin/env bash
# Moxel.exe on screens of 96, 120, 144 and 192 dots per inch (Wine's LogPixels, in a copy of
# the run's prefix made for this test): the system treats the window as aware of the
# monitor's resolution, the client area is the layout's size scaled and rounded as the
# toolkit rounds (nearest pixel, halves up), every control is in its scaled place, and no
# text is cut off. A screenshot at 144 dpi is kept in the build tree. Then a change of
# resolution as Windows announces it when the window moves to another monitor: Wine has one
# resolution for all monitors and never sends WM_DPICHANGED, so the probe posts it, with the
# suggested rectangle written into the program's memory as the system would pass it.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

: "${MOXEL_ARTEFACTS:?MOXEL_ARTEFACTS is not set (run the test through ctest)}"
mkdir -p "$MOXEL_ARTEFACTS"

cp -a "$WINEPREFIX" "$e2e_scratch/prefix"
export WINEPREFIX="$e2e_scratch/prefix"

design_width="${MOXEL_MAIN_CLIENT_SIZE%x*}"
design_height="${MOXEL_MAIN_CLIENT_SIZE#*x}"
scaled() { echo $((($1 * $2 + 48) / 96)); }

# The windowed controls' designed places (left top width height, "-" where the system or the
# text decides): labels are sized to their text, the list's height is its font's.
places=(
  "Edit1 22 37 26 21" "Edit2 72 37 26 21" "Edit3 122 37 26 21"
  "Label4 52 9 - -" "Label1 52 42 - -" "Label2 102 42 - -" "Label3 152 42 - -"
  "ComboBoxMethod 10 70 160 -" "LabelForce 80 100 90 24" "CheckBoxForce 10 104 53 17"
  "Button1 27 138 74 23" "Button2 120 138 32 23" "SpeedButton1 146 164 33 13" "Label5 3 166 - -"
)

# The fonts of the controls with a caption, as the layout gives them (name, face with _ for a
# space, pixel height at 96 dpi).
fonts=(
  "Label4 MS_Sans_Serif 11" "Label1 MS_Sans_Serif 11" "Label2 MS_Sans_Serif 11" "Label3 MS_Sans_Serif 11"
  "LabelForce Verdana 9" "CheckBoxForce MS_Sans_Serif 11" "Button1 MS_Sans_Serif 11"
  "Button2 MS_Sans_Serif 11" "SpeedButton1 Verdana 9" "Label5 Arial 9"
)

# check_layout DPI: the last "layout TForm1" output is the layout scaled to DPI.
check_layout() {
  local dpi="$1" entry name left top width height want
  expect "form name=Form1" "client=$(scaled "$design_width" "$dpi")x$(scaled "$design_height" "$dpi")"
  for entry in "${places[@]}"; do
    read -r name left top width height <<<"$entry"
    want=("left=$(scaled "$left" "$dpi")" "top=$(scaled "$top" "$dpi")")
    [ "$width" = - ] || want+=("width=$(scaled "$width" "$dpi")")
    [ "$height" = - ] || want+=("height=$(scaled "$height" "$dpi")")
    expect "control name=$name" "${want[@]}"
  done
  # Every text whole in its font at this resolution.
  local commands=() face pixels
  for entry in "${fonts[@]}"; do
    read -r name face pixels <<<"$entry"
    commands+=(-- text-fits TForm1 "$name" "${face//_/ }" "$(scaled "$pixels" "$dpi")")
  done
  probe "${commands[@]:1}"
  for entry in "${fonts[@]}"; do
    read -r name face pixels <<<"$entry"
    expect "text name=$name" fits=1
  done
}

for dpi in 96 120 144 192; do
  echo "== $dpi dpi"
  "$MOXEL_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels to $dpi"
  "$MOXEL_WINESERVER" -w
  moxel_start
  probe wait-client TForm1 "$(scaled "$design_width" "$dpi")x$(scaled "$design_height" "$dpi")" -- \
    awareness TForm1 -- layout TForm1
  expect "awareness" form=Form1 awareness=per-monitor "dpi=$dpi"
  check_layout "$dpi"
  if [ "$dpi" = 144 ]; then
    probe screenshot TForm1 'Z:'"$(sed 's|/|\\|g' <<<"$MOXEL_ARTEFACTS")"'\main-window-144dpi.bmp'
    [ -s "$MOXEL_ARTEFACTS/main-window-144dpi.bmp" ] || fail "no screenshot at 144 dpi"
  fi
  moxel_stop
done

# Moved to monitors of 192, 144 and 120 dpi, and back to one of 96, where the program
# started. The window takes the suggested place, and the layout made for each resolution from
# the designed one, so the way back ends exactly where it began. (The system itself stays at
# 96 dpi: under Wine the check box's box keeps that size.)
echo "== WM_DPICHANGED"
"$MOXEL_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 ||
  fail "cannot set LogPixels back to 96"
"$MOXEL_WINESERVER" -w
moxel_start
probe wait-client TForm1 "${design_width}x$design_height"
for step in "192 40 30" "144 300 200" "120 120 90" "96 60 50"; do
  read -r dpi left top <<<"$step"
  probe dpi-changed TForm1 "$dpi" "$left" "$top" -- \
    wait-client TForm1 "$(scaled "$design_width" "$dpi")x$(scaled "$design_height" "$dpi")" -- layout TForm1
  expect "form name=Form1" "left=$left" "top=$top"
  check_layout "$dpi"
done
moxel_stop
