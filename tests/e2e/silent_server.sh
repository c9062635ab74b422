#!/usr/bin/env bash
# The data source names a PostgreSQL server that takes the connection and
# never answers: with the program's own limits, start-up waits about ten
# seconds for the connection once, then every data set shows its own error
# box, in order, with the driver's text, and the main window comes; well
# within twenty seconds in all.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
"$E2E_BUILD/bin/e2e-silent-listener" >"$E2E_TMP/port" &
E2E_PIDS+=("$!")
e2e_wait_for 10 test -s "$E2E_TMP/port" || e2e_fail "the silent listener did not start"
port=$(<"$E2E_TMP/port")
printf '[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%s\nDatabase=catalogdb\n' \
  "$port" >"$ODBCINI"

expected_boxes=${E2E_EXPECTED_DATA_SETS:-17}
# The program's own time: from its start to the first box, from each answer
# to the next box and from the last answer to the main window; the harness's
# reading and answering of the boxes is left out.
waited=0
since=$EPOCHREALTIME
took() { waited=$(awk -v w="$waited" -v a="$since" -v b="$EPOCHREALTIME" 'BEGIN { print w + b - a }'); }
start=$SECONDS
e2e_start
pid=$E2E_PID
# The first box after the one wait for the connection (10 s and the driver's
# moment to say so); each later box at once, not after a wait of its own.
# Reading a box's text through the accessibility bus takes the harness a
# while, so only the first, second and last are read: they all say the same.
first=
for ((n = 1; n <= expected_boxes; n++)); do
  wait_for=5
  ((n == 1)) && wait_for=15
  box=$(e2e_window '^Brovix$' "$wait_for" "$pid") ||
    e2e_fail "error box $n of $expected_boxes did not come within $wait_for s"
  took
  if ((n == 1 || n == 2 || n == expected_boxes)); then
    text=$(e2e_box_text "$pid" Brovix) || e2e_fail "could not read error box $n"
    e2e_log "error box $n after $((SECONDS - start)) s: $text"
    if ((n == 1)); then
      first=$text
      [[ "$text" == *"timeout expired"* || "$text" == "The data source did not answer within 10 seconds." ]] ||
        e2e_fail "the first box does not say that the server did not answer: $text"
    fi
    e2e_expect "text of error box $n" "$first" "$text"
  fi
  [[ -z "$(e2e_windows '^Brovix V\.1\.1$')" ]] || e2e_fail "the main window was shown with error box $n"
  e2e_answer "$box" || e2e_fail "Return did not close error box $n"
  since=$EPOCHREALTIME
done
e2e_window '^Brovix V\.1\.1$' 5 "$pid" >/dev/null || e2e_fail "no main window after $expected_boxes error boxes"
took
e2e_log "main window after $((SECONDS - start)) s, of which the program's own $waited s"
awk -v w="$waited" 'BEGIN { exit !(w < 20) }' || e2e_fail "start-up took $waited s of its own with a silent server"
e2e_expect "error boxes after the main window came" 0 "$(e2e_windows '^Brovix$' | wc -l)"
e2e_pass
