#!/usr/bin/env bash
# A second copy shows only the notice "Brovix has been running !", ends with
# exit code 0 after OK, and leaves the running copy as it was.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

e2e_start
first=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$first") || e2e_fail "the first copy showed no main window"
before=$(e2e_process_windows "$first")

e2e_start
second=$E2E_PID
box=$(e2e_window '^Information$' "$E2E_START_TIMEOUT" "$second") || e2e_fail "the second copy showed no \"Information\" box"
text=$(e2e_box_text "$second" Information) || e2e_fail "could not read the second copy's box"
e2e_expect "the second copy's notice" "Brovix has been running !" "$text"
e2e_expect "windows of the second copy" "$box" "$(e2e_windows '.' | while read -r id; do
  [[ "$(e2e_window_pid "$id")" == "$second" ]] && echo "$id"; done)"
e2e_expect "the first copy's windows while the notice is up" "$before" "$(e2e_process_windows "$first")"

e2e_answer "$box" || e2e_fail "Return did not close the notice"
status=$(e2e_wait_exit "$second" "$E2E_TIMEOUT") || e2e_fail "the second copy did not end after OK"
e2e_expect "the second copy's exit code" 0 "$status"

e2e_running "$first" || e2e_fail "the first copy ended"
e2e_expect "the first copy's windows after the notice" "$before" "$(e2e_process_windows "$first")"
e2e_window_shown "$main" || e2e_fail "the first copy's main window is no longer shown"
e2e_pass
