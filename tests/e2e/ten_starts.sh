#!/usr/bin/env bash
# Ten copies started at the same moment: exactly one runs, the nine others
# each show the notice and end with exit code 0 after OK.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

pids=()
for _ in 1 2 3 4 5 6 7 8 9 10; do
  e2e_start
  pids+=("$E2E_PID")
done

# Nine notices, one from each refused copy.
e2e_wait_for "$E2E_START_TIMEOUT" bash -c "(( \$(xdotool search --onlyvisible --name '^Information\$' | wc -l) >= 9 ))" ||
  e2e_fail "expected 9 \"Information\" notices, saw $(e2e_windows '^Information$' | wc -l)"
refused=()
for box in $(e2e_windows '^Information$'); do
  pid=$(e2e_window_pid "$box")
  text=$(e2e_box_text "$pid" Information) || e2e_fail "could not read the notice of process $pid"
  e2e_expect "the notice of process $pid" "Brovix has been running !" "$text"
  refused+=("$pid")
done
e2e_expect "number of notices" 9 "${#refused[@]}"

for box in $(e2e_windows '^Information$'); do
  e2e_answer "$box" || e2e_fail "Return did not close notice $box"
done
for pid in "${refused[@]}"; do
  status=$(e2e_wait_exit "$pid" "$E2E_TIMEOUT") || e2e_fail "refused copy $pid did not end after OK"
  e2e_expect "exit code of refused copy $pid" 0 "$status"
done

running=()
for pid in "${pids[@]}"; do e2e_running "$pid" && running+=("$pid"); done
e2e_expect "copies still running" 1 "${#running[@]}"
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "${running[0]}" >/dev/null ||
  e2e_fail "the copy that runs showed no main window"
e2e_expect "main windows shown" 1 "$(e2e_windows '^Brovix V\.1\.1$' | wc -l)"
e2e_expect "notices left" 0 "$(e2e_windows '^Information$' | wc -l)"
e2e_pass
