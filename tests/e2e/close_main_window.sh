#!/usr/bin/env bash
# Closing the main window (Alt+F4, through the window manager) ends the
# program at once: no question, exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
e2e_close_box "$main" || e2e_fail "the main window stays after Alt+F4"
status=$(e2e_wait_exit "$pid" "$E2E_TIMEOUT") ||
  e2e_fail "the program still runs after Alt+F4; windows: $(e2e_process_windows "$pid" | tr '\n' ';')"
e2e_expect "exit code" 0 "$status"
e2e_pass
