#!/usr/bin/env bash
# The splash is 637 x 164 and the main window's client area 801 x 311, both
# centred on the 1280 x 800 screen. The catalog is missing, so the first error
# box holds the splash on screen long enough to measure it.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
rm "$WINEPREFIX/drive_c/Program Files/Kelvaro/tesk.mdb"
read -r screen_w screen_h < <(e2e_screen_size)
e2e_expect "screen size" "1280 800" "$screen_w $screen_h"

# centred WHAT ID: the window with its frame is centred (to a pixel) on the screen.
centred() {
  local x y w h left right top bottom
  read -r x y w h < <(e2e_geometry "$2")
  read -r left right top bottom < <(e2e_frame_extents "$2")
  local frame_x=$((x - left)) frame_y=$((y - top)) frame_w=$((w + left + right)) frame_h=$((h + top + bottom))
  local dx=$((2 * frame_x + frame_w - screen_w)) dy=$((2 * frame_y + frame_h - screen_h))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) ||
    e2e_fail "$1 not centred: frame at $frame_x,$frame_y size ${frame_w}x$frame_h on a ${screen_w}x$screen_h screen"
}

e2e_start
pid=$E2E_PID
e2e_window '^Brovix$' "$E2E_START_TIMEOUT" "$pid" >/dev/null || e2e_fail "no error box"
splash=$(e2e_window '^Brovix 1\.1$' 1 "$pid") || e2e_fail "no splash with the first error box"
read -r _ _ w h < <(e2e_geometry "$splash")
e2e_expect "splash size" "637x164" "${w}x$h"
e2e_expect "splash frame" "0 0 0 0" "$(e2e_frame_extents "$splash")"
centred splash "$splash"
e2e_screenshot "$splash" splash >/dev/null

# Answer the error boxes until the main window comes.
deadline=$((SECONDS + E2E_START_TIMEOUT))
until main=$(e2e_window '^Brovix V\.1\.1$' 0 "$pid"); do
  ((SECONDS < deadline)) || e2e_fail "no main window"
  if box=$(e2e_window '^Brovix$' 1 "$pid"); then e2e_answer "$box" || e2e_fail "an error box stays"; fi
done
read -r _ _ w h < <(e2e_geometry "$main")
e2e_expect "main window client size" "801x311" "${w}x$h"
centred "main window" "$main"
e2e_screenshot "$main" main-window >/dev/null
e2e_pass
