#!/usr/bin/env bash
# scripts/run where there is no display, as on a server: on the existing build
# and in a fresh home it sets the demo catalog up, runs Brovix on a private
# display, saves the two screenshots, and then ends by itself with exit code 0,
# leaving nothing it started running.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" --no-display

# The script installs what is missing and configures the build its own way:
# here it must do neither, only find the build up to date.
missing=$(bash -c 'source "$1/scripts/common.sh" && brovix_missing_packages' _ "$E2E_ROOT" | tr '\n' ' ')
[[ -z "${missing// /}" ]] || e2e_skip "packages missing: $missing"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$E2E_BUILD/CMakeCache.txt")
[[ "$build_type" == RelWithDebInfo ]] || e2e_skip "scripts/run would rebuild this $build_type build as RelWithDebInfo"

shots="$E2E_BUILD/screenshots"
touch "$E2E_TMP/started"
export BROVIX_BUILD="$E2E_BUILD"
e2e_start "$E2E_ROOT/scripts/run"
run=$E2E_PID
log="$E2E_TMP/brovix-$E2E_STARTED.log"

# The build (nothing to do, or little) and the start come first: no tight
# bound on them. The end, once the last picture is taken, must follow soon.
pictured() { grep -q '^Main window screenshot: ' "$log" || ! e2e_running "$run"; }
e2e_wait_for 600 pictured || e2e_fail "no main window screenshot"
grep -q '^Main window screenshot: ' "$log" || e2e_fail "scripts/run ended before the main window screenshot"
status=$(e2e_wait_exit "$run" 60) || e2e_fail "scripts/run still runs a minute after its last screenshot"
e2e_expect "exit code of scripts/run" 0 "$status"

for shot in splash main-window; do
  [[ "$shots/$shot.png" -nt "$E2E_TMP/started" ]] || e2e_fail "no new $shots/$shot.png"
  e2e_expect "format of $shot.png" PNG "$(identify -format %m "$shots/$shot.png" 2>/dev/null)"
done

# The display, the window manager, the demo server and Brovix went with it.
nothing_left() { [[ -z "$(e2e_marked_pids)" ]]; }
e2e_wait_for "$E2E_TIMEOUT" nothing_left ||
  e2e_fail "left running: $(for pid in $(e2e_marked_pids); do ps -o args= -p "$pid"; done | tr '\n' ';')"
e2e_pass
