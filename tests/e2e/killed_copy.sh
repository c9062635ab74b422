#!/usr/bin/env bash
# A copy killed with SIGKILL never released its lock; the next start runs all
# the same.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

e2e_start
killed=$E2E_PID
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$killed" >/dev/null || e2e_fail "the first copy showed no main window"
kill -KILL "$killed"
e2e_wait_exit "$killed" "$E2E_TIMEOUT" >/dev/null || e2e_fail "the killed copy is still there"

e2e_start
next=$E2E_PID
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$next" >/dev/null ||
  e2e_fail "the next copy showed no main window; notices on screen: $(e2e_windows '^Information$' | wc -l)"
e2e_expect "notices on screen" 0 "$(e2e_windows '^Information$' | wc -l)"
e2e_running "$next" || e2e_fail "the next copy ended"
e2e_pass
