#!/usr/bin/env bash
# The program as a user gets it: installed with `cmake --install` into a
# prefix, the demo catalog put in place by the installed catalog tool (nothing
# set up by hand), then started from the installed location. It opens every
# data set without an error box, shows the first department's first product,
# and ends with exit code 0 when its window is closed.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"

# A new user: no data source and no catalog yet.
: >"$ODBCINI"
"$prefix/bin/brovix-catalog" install "$prefix/share/brovix/tesk.mdb" >"$E2E_TMP/install.out" 2>&1 ||
  e2e_fail "brovix-catalog install failed: $(cat "$E2E_TMP/install.out")"
"$prefix/bin/brovix-catalog" status >"$E2E_TMP/status.out" 2>&1 ||
  e2e_fail "brovix-catalog status after install: $(cat "$E2E_TMP/status.out")"

e2e_start "$prefix/bin/brovix"
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") ||
  e2e_fail "the installed program showed no main window; windows: $(e2e_process_windows "$pid" | tr '\n' ';')"
[[ -z "$(e2e_windows '^Brovix$')" ]] || e2e_fail "an error box came up: $(e2e_box_text "$pid" Brovix)"

dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
e2e_main_window_pages "$dest" "$window" >"$E2E_TMP/pages"
IFS=$'\t' read -r tab page caption <"$E2E_TMP/pages"
e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not show the $caption page"
e2e_atspi_walk "$dest" "$page" >"$E2E_TMP/walk"
e2e_page_values "$dest" "$E2E_TMP/walk" >"$E2E_TMP/values"
grep -q '=.' "$E2E_TMP/values" || e2e_fail "the $caption page shows no product: $(tr '\n' ';' <"$E2E_TMP/values")"
e2e_screenshot "$main" installed-main-window >/dev/null

e2e_close_box "$main" || e2e_fail "the main window stays after Alt+F4"
status=$(e2e_wait_exit "$pid" "$E2E_TIMEOUT") || e2e_fail "the program still runs after Alt+F4"
e2e_expect "exit code" 0 "$status"
e2e_pass
