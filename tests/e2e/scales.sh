#!/usr/bin/env bash
# The program at the scales of dense screens (QT_SCALE_FACTOR 1.25, 1.5, 1.75
# and 2, one start each), on a screen large enough for the main window at 2:
#   - the splash shows one picture pixel per screen pixel: it matches the
#     artwork drawn at 2x, brought to the window's size, where the 1x picture
#     stretched would be blurred (about 32 dB against the reference; sharp
#     gives 43 dB and more, identical at 2);
#   - the description boxes of the first two pages (a rich-text view and a
#     plain one) keep all four frame lines.
# The catalog is missing at first, so that the first error box holds the
# splash on screen; it is put back while the box is open.
source "$(dirname "$0")/lib.sh"
export XSESSION_SCREEN=1920x1200x24
e2e_setup "$1"
e2e_install_catalog
catalog="$WINEPREFIX/drive_c/Program Files/Kelvaro/tesk.mdb"
reference="$E2E_BUILD/tools/artwork/brovix/splash@2x.jpg"
[[ -s "$reference" ]] || e2e_fail "no splash picture at 2x in the build ($reference)"

# splash_sharp SHOT: the picture matches the reference at its size (PSNR in dB
# in $E2E_TMP/psnr).
splash_sharp() {
  local size psnr
  size=$(identify -format '%wx%h' "$1") || return 1
  convert "$reference" -filter Lanczos -resize "$size!" "$E2E_TMP/reference.png" || return 1
  psnr=$(compare -metric PSNR "$1" "$E2E_TMP/reference.png" null: 2>&1)
  echo "$psnr" >"$E2E_TMP/psnr"
  [[ "$psnr" == inf ]] || awk -v p="$psnr" 'BEGIN { exit !(p >= 40) }'
}
# shoot_splash ID NAME: a picture of the splash once it matches the reference.
shoot_splash() {
  local shot
  shot=$(e2e_screenshot "$1" "$2") && splash_sharp "$shot"
}

# greys SHOT X Y W H: the grey levels of a strip of the picture, one a line.
greys() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -depth 8 txt:- | sed -nE 's/.*gray\(([0-9]+)\).*/\1/p'
}
# has_line SHOT X Y W H BACKGROUND: a pixel of the strip is darker than the
# window's background: a frame line crosses it.
has_line() {
  greys "$1" "$2" "$3" "$4" "$5" | awk -v bg="$6" '$1 < bg - 20 { found = 1 } END { exit !found }'
}
# box_pixels SCALE X Y W H: "LEFT TOP RIGHT BOTTOM CX CY SPAN" in screen pixels
# of the box (logical extents, as the accessibility bus gives them): its
# edges, a point near its middle, and the depth of the strips searched.
box_pixels() {
  awk -v s="$1" -v x="$2" -v y="$3" -v w="$4" -v h="$5" 'BEGIN {
    printf "%d %d %d %d %d %d %d\n", x * s, y * s, (x + w) * s, (y + h) * s, (x + w / 2 - 20) * s, (y + h / 2) * s, int(s + 0.999) + 4 }'
}
# missing_lines SHOT SCALE X Y W H: the sides of the box whose frame line is
# not in the picture, one a line; nothing when all four are there.
missing_lines() {
  local shot=$1 left top right bottom cx cy span bg
  read -r left top right bottom cx cy span < <(box_pixels "${@:2}")
  bg=$(greys "$shot" $((left - 6)) "$cy" 1 1)
  has_line "$shot" "$cx" $((top - 2)) 1 "$span" "$bg" || echo top
  has_line "$shot" "$cx" $((bottom - span + 2)) 1 "$span" "$bg" || echo bottom
  has_line "$shot" $((left - 2)) "$cy" "$span" 1 "$bg" || echo left
  has_line "$shot" $((right - span + 2)) "$cy" "$span" 1 "$bg" || echo right
}
# frame_painted NAME SCALE X Y W H: a picture of the screen in which the box
# and its surroundings are as in the picture taken just before (the page's
# painting is over), and in which the box has its four frame lines. The
# sides still missing are left in $E2E_TMP/missing; start each wait with
# $E2E_TMP/before.png removed.
frame_painted() {
  local shot left top right bottom same=1
  shot=$(e2e_screenshot root "$1") || return 1
  read -r left top right bottom _ < <(box_pixels "${@:2}")
  convert "$shot" -crop "$((right - left + 16))x$((bottom - top + 16))+$((left - 8))+$((top - 8))" +repage \
    "$E2E_TMP/now.png" || return 1
  if [[ -s "$E2E_TMP/before.png" ]] && compare -metric AE "$E2E_TMP/now.png" "$E2E_TMP/before.png" null: 2>/dev/null; then
    same=0
  fi
  mv "$E2E_TMP/now.png" "$E2E_TMP/before.png"
  missing_lines "$shot" "${@:2}" >"$E2E_TMP/missing"
  ((same == 0)) && [[ ! -s "$E2E_TMP/missing" ]]
}
# description_extents DEST PAGE: "X Y W H" of the page's description box.
description_extents() {
  local path
  path=$(e2e_atspi_walk "$1" "$2" | awk -F'\x1f' '$2 == "text" { print $1; exit }')
  [[ -n "$path" ]] || return 1
  e2e_atspi "$1" "$path" Component.GetExtents 0 | sed -nE 's/^\(\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/p'
}

for scale in 1.25 1.5 1.75 2; do
  mv "$catalog" "$E2E_TMP/tesk.mdb"
  QT_SCALE_FACTOR=$scale e2e_start
  pid=$E2E_PID
  box=$(e2e_window '^Brovix$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no error box at $scale"
  splash=$(e2e_window '^Brovix 1\.1$' 1 "$pid") || e2e_fail "no splash with the first error box at $scale"
  read -r _ _ w h < <(e2e_geometry "$splash")
  e2e_expect "splash size at $scale" "$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 637 * s + 0.5, 164 * s + 0.5 }')" "${w}x$h"
  xdotool windowmove "$box" 0 0 # off the splash
  e2e_wait_for "$E2E_TIMEOUT" shoot_splash "$splash" "splash-$scale" ||
    e2e_fail "the splash at $scale is not sharp: $(cat "$E2E_TMP/psnr" 2>/dev/null) dB against the 2x artwork"
  e2e_log "splash at $scale: $(cat "$E2E_TMP/psnr") dB against the 2x artwork"
  mv "$E2E_TMP/tesk.mdb" "$catalog"

  deadline=$((SECONDS + E2E_START_TIMEOUT))
  until main=$(e2e_window '^Brovix V\.1\.1$' 0 "$pid"); do
    ((SECONDS < deadline)) || e2e_fail "no main window at $scale"
    if box=$(e2e_window '^Brovix$' 1 "$pid"); then e2e_answer "$box" || e2e_fail "an error box stays"; fi
  done
  dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
  window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
  mapfile -t pages < <(e2e_main_window_pages "$dest" "$window" | head -n 2)
  for entry in "${pages[@]}"; do
    IFS=$'\t' read -r tab page caption <<<"$entry"
    e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not show $caption at $scale"
    extents=$(description_extents "$dest" "$page") || e2e_fail "no description box on $caption"
    rm -f "$E2E_TMP/before.png" "$E2E_TMP/missing"
    # shellcheck disable=SC2086
    e2e_wait_for "$E2E_TIMEOUT" frame_painted "main-$scale-${caption// /-}" "$scale" $extents ||
      e2e_fail "the $caption description box at $scale: $(if [[ -s "$E2E_TMP/missing" ]]; then
        echo "no $(paste -sd, "$E2E_TMP/missing") frame line"
      else echo "its picture did not settle"; fi)"
  done
  e2e_screenshot "$main" "main-$scale" >/dev/null
  e2e_close_box "$main" || e2e_fail "the main window stays after Alt+F4 at $scale"
  e2e_expect "exit code at $scale" 0 "$(e2e_wait_exit "$pid" "$E2E_TIMEOUT")"
done
e2e_pass
