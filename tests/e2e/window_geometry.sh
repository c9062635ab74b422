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

e2e_start
pid=$E2E_PID
e2e_window '^Brovix$' "$E2E_START_TIMEOUT" "$pid" >/dev/null || e2e_fail "no error box"
splash=$(e2e_window '^Brovix 1\.1$' 1 "$pid") || e2e_fail "no splash with the first error box"
read -r _ _ w h < <(e2e_geometry "$splash")
e2e_expect "splash size" "637x164" "${w}x$h"
e2e_expect "splash frame" "0 0 0 0" "$(e2e_frame_extents "$splash")"
e2e_expect_centred splash "$splash"
e2e_screenshot "$splash" splash >/dev/null

# Answer the error boxes until the main window comes.
deadline=$((SECONDS + E2E_START_TIMEOUT))
until main=$(e2e_window '^Brovix V\.1\.1$' 0 "$pid"); do
  ((SECONDS < deadline)) || e2e_fail "no main window"
  if box=$(e2e_window '^Brovix$' 1 "$pid"); then e2e_answer "$box" || e2e_fail "an error box stays"; fi
done
read -r _ _ w h < <(e2e_geometry "$main")
e2e_expect "main window client size" "801x311" "${w}x$h"
e2e_expect_centred "main window" "$main"
e2e_screenshot "$main" main-window >/dev/null
e2e_pass
