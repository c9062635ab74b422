#!/usr/bin/env bash
# No catalog file at C:\Program Files\Kelvaro\tesk.mdb: every data set reports
# it in an error box of its own, in data-set order, while the splash is on
# screen; then the main window shows with empty pages and disabled navigators.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
rm "$WINEPREFIX/drive_c/Program Files/Kelvaro/tesk.mdb"

# The main window's twelve data sets, then one for each of the five brand
# windows.
expected_boxes=${E2E_EXPECTED_DATA_SETS:-17}
# The driver's message loses its trailing full stop, and a message that ends in
# a quote gets none back.
expected_text="Could not find file 'C:\\Program Files\\Kelvaro\\tesk.mdb'"

e2e_start
pid=$E2E_PID
for ((n = 1; n <= expected_boxes; n++)); do
  box=$(e2e_window '^Brovix$' "$E2E_START_TIMEOUT" "$pid") ||
    e2e_fail "error box $n of $expected_boxes did not come"
  text=$(e2e_box_text "$pid" Brovix) || e2e_fail "could not read error box $n"
  e2e_log "error box $n: $text"
  e2e_expect "text of error box $n" "$expected_text" "$text"
  [[ -n "$(e2e_windows '^Brovix 1\.1$')" ]] || e2e_fail "the splash was not on screen with error box $n"
  [[ -z "$(e2e_windows '^Brovix V\.1\.1$')" ]] || e2e_fail "the main window was shown with error box $n"
  e2e_answer "$box" || e2e_fail "Return did not close error box $n"
done

main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") ||
  e2e_fail "no main window after $expected_boxes error boxes; error boxes on screen: $(e2e_windows '^Brovix$' | wc -l)"
e2e_expect "error boxes after the main window came" 0 "$(e2e_windows '^Brovix$' | wc -l)"
e2e_expect "splash windows after the main window came" 0 "$(e2e_windows '^Brovix 1\.1$' | wc -l)"

# Every page: no values, all four navigator buttons disabled.
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
[[ -n "$window" ]] || e2e_fail "no main window on the accessibility bus"
e2e_main_window_pages "$dest" "$window" >"$E2E_TMP/pages"
e2e_expect "department pages" 12 "$(wc -l <"$E2E_TMP/pages")"
while IFS=$'\t' read -r tab page caption; do
  e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not turn to page \"$caption\""
  e2e_atspi_walk "$dest" "$page" >"$E2E_TMP/page"
  e2e_expect "navigator of page \"$caption\"" "First=disabled Prior=disabled Next=disabled Last=disabled" \
    "$(e2e_navigator "$E2E_TMP/page")"
  shown=$(e2e_page_values "$dest" "$E2E_TMP/page" | grep -v '=$')
  e2e_expect "values shown on page \"$caption\"" "" "$shown"
  e2e_screenshot "$main" "page-$caption" >/dev/null
done <"$E2E_TMP/pages"
e2e_pass
