#!/usr/bin/env bash
# Every box of the program opens above every window of the program, the
# stay-on-top brand windows included, and takes the keyboard: the error boxes
# of a missing catalog, the error box of a brand window's link, and the tray's
# Exit question while a brand window is open. Every window and box carries
# the program icon.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
rm "$WINEPREFIX/drive_c/Program Files/Kelvaro/tesk.mdb"
expected_boxes=17
icon_sizes="16x16 32x32 48x48"

# box_up CAPTION WHAT: waits for the process's box with that caption; checks
# that it is on top and focused and carries the icon; sets BOX to its id.
box_up() {
  BOX=$(e2e_window "^$1\$" "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no box for $2"
  e2e_wait_for "$E2E_TIMEOUT" e2e_on_top_and_focused "$BOX" ||
    e2e_fail "the box for $2 is not on top and focused (stacking: $(e2e_root_windows _NET_CLIENT_LIST_STACKING | tr '\n' ' '), active: $(e2e_root_windows _NET_ACTIVE_WINDOW), box: $BOX)"
  has_icon "$BOX" "the box for $2"
}
has_icon() { # ID WHAT
  local size sizes
  sizes=$(e2e_icon_sizes "$1")
  for size in $icon_sizes; do
    [[ " $sizes " == *" $size "* ]] || e2e_fail "$2 has no ${size} icon (icon sizes: ${sizes:-none})"
  done
}

e2e_start
pid=$E2E_PID
for ((n = 1; n <= expected_boxes; n++)); do
  box_up Brovix "error box $n of the missing catalog"
  e2e_answer "$BOX" || e2e_fail "Return did not close error box $n"
done
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
has_icon "$main" "the main window"

# A brand window over the main window; its link on the failed data set
# raises an error, whose box must come above the brand window.
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
e2e_atspi_do "$dest" "$(e2e_control "$dest" "Fujitsu Product")" Press || e2e_fail "could not press Fujitsu Product"
fujitsu=$(e2e_window '^Fujitsu Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no Fujitsu window"
has_icon "$fujitsu" "the Fujitsu window"
link=$(e2e_window_control "$dest" "Fujitsu Product" "Click here for more info......")
[[ -n "$link" ]] || e2e_fail "no more-info link in the Fujitsu window"
e2e_atspi_click "$dest" "$link" || e2e_fail "could not click the Fujitsu window's link"
box_up Brovix "the link's error"
e2e_expect "the link's error" "ADODataSet1: Cannot perform this operation on a closed dataset." "$(e2e_box_text "$pid" Brovix)"
e2e_answer "$BOX" || e2e_fail "Return did not close the link's error box"
e2e_window_shown "$fujitsu" || e2e_fail "the Fujitsu window went with the box"

# The tray's Exit with the brand window still open: the question on top.
e2e_start_tray
e2e_wait_for "$E2E_TIMEOUT" e2e_tray_icon "$pid" || e2e_fail "no tray icon once the tray appeared"
e2e_tray_menu "$pid" "$(e2e_tray_icon "$pid")" x
box_up Confirm "the Exit question"
e2e_answer "$BOX" Escape || e2e_fail "Esc did not close the Exit question"
e2e_running "$pid" || e2e_fail "the program ended although the answer was No"
e2e_pass
