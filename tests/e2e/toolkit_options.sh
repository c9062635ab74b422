#!/usr/bin/env bash
# The program reads no command line: the toolkit's own options (window title,
# right-to-left layout, style, geometry) change nothing. Started with them,
# the main window looks exactly as it does without them.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

# main_window_picture NAME [ARGS...]: starts the program with ARGS, takes a
# picture of its main window once its look has settled, and closes it.
main_window_picture() {
  local name=$1 main previous="$E2E_TMP/none" current alike=0
  shift
  e2e_start "$BROVIX" "$@"
  main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$E2E_PID") || e2e_fail "no main window started with: $*"
  e2e_expect_centred "the main window started with: $*" "$main"
  # Settled: three pictures in a row alike.
  for attempt in $(seq 100); do
    current="$E2E_TMP/$name-$attempt.png"
    timeout 10 import -window "$main" "$current" 2>/dev/null || e2e_fail "no picture of the main window"
    if [[ -e "$previous" ]] && [[ "$(compare -metric AE "$previous" "$current" null: 2>&1)" == 0 ]]; then
      alike=$((alike + 1))
    else
      alike=0
    fi
    if ((alike == 2)); then
      cp "$current" "$E2E_TMP/$name.png"
      break
    fi
    previous=$current
    sleep 0.1
  done
  [[ -e "$E2E_TMP/$name.png" ]] || e2e_fail "the main window's look did not settle"
  e2e_close_box "$main" || e2e_fail "the main window stays after Alt+F4"
  e2e_expect "exit code" 0 "$(e2e_wait_exit "$E2E_PID" "$E2E_TIMEOUT")"
}

main_window_picture plain
main_window_picture options -qwindowtitle X -reverse -style windows -qwindowgeometry 200x100+5+5
differing=$(compare -metric AE "$E2E_TMP/plain.png" "$E2E_TMP/options.png" "$E2E_TMP/difference.png" 2>&1)
if [[ "$differing" != 0 ]]; then
  mkdir -p "$E2E_FAILURES"
  cp "$E2E_TMP"/{plain,options,difference}.png "$E2E_FAILURES/"
  e2e_fail "the toolkit's options changed $differing pixels of the main window (pictures in $E2E_FAILURES)"
fi
e2e_pass
