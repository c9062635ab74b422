#!/usr/bin/env bash
# Without the data-access components (the ODBC installer library hidden),
# start-up ends with the "Application Error" box, the splash stays until it is
# closed, no main window shows, and the exit code is 1.
source "$(dirname "$0")/lib.sh"
((EUID == 0)) || e2e_skip "hiding a system library needs root (a private mount namespace)"
command -v unshare >/dev/null || e2e_skip "unshare is not installed"
e2e_setup "$1"
e2e_install_catalog

library=/usr/lib/x86_64-linux-gnu/libodbcinst.so.2
[[ -e "$library" ]] || e2e_skip "$library is not there to hide"
: >"$E2E_TMP/empty"
# unshare execs the program in place, so the process id stays the program's.
e2e_start unshare -m --propagation private sh -c 'mount --bind "$1" "$2" && exec "$3"' sh \
  "$E2E_TMP/empty" "$library" "$BROVIX"
pid=$E2E_PID

box=$(e2e_window '^Application Error$' "$E2E_START_TIMEOUT") || e2e_fail "no \"Application Error\" box"
text=$(e2e_box_text "$(e2e_window_pid "$box")" "Application Error") || e2e_fail "could not read the box"
e2e_log "box text: $text"
first=$(head -n 1 <<<"$text")
[[ "$first" =~ ^Exception\ [A-Za-z_][A-Za-z0-9_:]*\ in\ module\ brovix\ at\ [0-9A-Fa-f]+\.$ ]] ||
  e2e_fail "first line: expected [Exception CLASS in module brovix at ADDRESS.], saw [$first]"
e2e_expect "the message" \
  "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 (or later) have been properly installed." \
  "$(tail -n +2 <<<"$text")"
[[ -n "$(e2e_windows '^Brovix 1\.1$')" ]] || e2e_fail "the splash is not on screen with the box"
e2e_expect "main windows" 0 "$(e2e_windows '^Brovix V\.1\.1$' | wc -l)"

e2e_answer "$box" || e2e_fail "Return did not close the box"
status=$(e2e_wait_exit "$pid" "$E2E_TIMEOUT") || e2e_fail "the program did not end after the box"
e2e_expect "exit code" 1 "$status"
e2e_pass
