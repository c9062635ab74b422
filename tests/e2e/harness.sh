#!/usr/bin/env bash
# The harness itself, on a stand-in program: reading a box's text through the
# accessibility bus (quotes, backslashes, two lines), answering it with the
# keyboard, window geometry, value fields and button states, real clicks,
# closing with Alt+F4, and the recorded xdg-open.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
standin="$E2E_BUILD/bin/e2e-standin"

text=$'Could not find file \'C:\\Program Files\\Kelvaro\\tesk.mdb\'\nsecond "line" & more'
e2e_start "$standin" box Brovix "$text"
box=$(e2e_window '^Brovix$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "no box"
e2e_expect "box text" "$text" "$(e2e_box_text "$E2E_PID" Brovix)"
e2e_answer "$box" || e2e_fail "Return did not close the box"
e2e_expect "exit code after Return" 0 "$(e2e_wait_exit "$E2E_PID" "$E2E_TIMEOUT")"

e2e_start "$standin" window "Brovix V.1.1"
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no window"
read -r _ _ w h < <(e2e_geometry "$main")
e2e_expect "client size" "801x311" "${w}x$h"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the stand-in is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '{ print $1 }')
e2e_atspi_walk "$dest" "$window" >"$E2E_TMP/walk"
e2e_expect "values" "Product Name=row 1" "$(e2e_page_values "$dest" "$E2E_TMP/walk")"
next=$(awk -F'\x1f' '$3 == "Next" { print $1 }' "$E2E_TMP/walk")
e2e_atspi_click "$dest" "$next" || e2e_fail "could not click Next"
row2() { e2e_atspi_walk "$dest" "$window" >"$E2E_TMP/walk" && [[ "$(e2e_page_values "$dest" "$E2E_TMP/walk")" == "Product Name=row 2" ]]; }
e2e_wait_for "$E2E_TIMEOUT" row2 || e2e_fail "a click on Next did not step; values: $(e2e_page_values "$dest" "$E2E_TMP/walk")"
e2e_expect "Prior enabled after Next" 1 "$(awk -F'\x1f' '$3 == "Prior" { print $5 }' "$E2E_TMP/walk")"
e2e_close_box "$main" || e2e_fail "the window stays after Alt+F4"
e2e_expect "exit code after Alt+F4" 0 "$(e2e_wait_exit "$pid" "$E2E_TIMEOUT")"

xdg-open "https://www.example/a b"
e2e_expect "recorded xdg-open" "https://www.example/a b" "$(cat "$E2E_XDG_OPEN_LOG")"
e2e_pass
