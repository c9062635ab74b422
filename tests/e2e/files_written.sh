#!/usr/bin/env bash
# A whole session writes no file of its own. With a fresh HOME, empty XDG
# directories and no user odbc.ini (the data source is the system's): photos
# on a page and in a brand window, a search, and the tray menu's Exit answered
# Yes leave HOME and the XDG directories empty, the runtime directory with the
# single-instance lock alone, and still no user odbc.ini.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" --bare-home
e2e_install_catalog
e2e_start_demo_server
server_log=$E2E_SERVER_LOG

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
e2e_start_tray
e2e_wait_for "$E2E_TIMEOUT" e2e_tray_icon "$pid" || e2e_fail "no tray icon"

# A photo on the Computers page, painted: the photo view is no longer plain
# white (the view draws through the toolkit's and the GPU driver's shaders).
e2e_click_control "$dest" "Click here for more info......"
e2e_wait_for 30 grep -q '/images/products/.*\.jpg' "$server_log" || e2e_fail "the page's photo was not asked for"
photo_view=$(e2e_atspi_walk "$dest" /org/a11y/atspi/accessible/root |
  awk -F'\x1f' '$3 == "Photos :" && $2 != "label" { print $1; exit }')
[[ -n "$photo_view" ]] || e2e_fail "no photo view"
photo_shows() {
  local shot x y w h
  shot=$(e2e_screenshot root photo) || return 1
  read -r x y w h < <(e2e_atspi "$dest" "$photo_view" Component.GetExtents 0 |
    sed -nE 's/^\(\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/p')
  (($(convert "$shot" -crop "$((w - 20))x$((h - 20))+$((x + 10))+$((y + 10))" -format %k info:) > 20))
}
e2e_wait_for 30 photo_shows || e2e_fail "the page's photo did not show"

# A photo in a brand window.
e2e_click_control "$dest" "Dell Product"
e2e_window '^Dell Product$' "$E2E_TIMEOUT" "$pid" >/dev/null || e2e_fail "no Dell window"
e2e_click_control "$dest" "Click here for more info.."
e2e_wait_for 30 grep -q '/images/products/T3300000\.jpg' "$server_log" || e2e_fail "the brand window's photo was not asked for"

# A search.
e2e_key "$main" alt+s
prompt=$(e2e_window '^Your Search$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no search prompt"
e2e_key "$prompt" l a m p Return
e2e_wait_for 30 grep -q 'KEYWORD=lamp&' "$server_log" || e2e_fail "the search results were not asked for"
e2e_window '^Search Query$' "$E2E_TIMEOUT" "$pid" >/dev/null || e2e_fail "no search window"

# Exit from the tray menu, answered Yes (and the box that may follow, OK).
icon=$(e2e_tray_icon "$pid")
xdotool mousemove --window "$icon" 4 4 mousedown 3
e2e_wait_for "$E2E_TIMEOUT" e2e_popup_menus "$pid" || e2e_fail "no tray menu"
xdotool mouseup 3 key x
box=$(e2e_window '^Confirm$' "$E2E_TIMEOUT" "$pid") || e2e_fail "Exit asked nothing"
e2e_answer "$box" Return || e2e_fail "the question stays after Yes"
deadline=$((SECONDS + E2E_TIMEOUT))
while e2e_running "$pid"; do
  if box=$(e2e_window '^Information$' 0 "$pid"); then e2e_answer "$box" Return; fi
  ((SECONDS < deadline)) || e2e_fail "the program still runs after Exit"
  sleep 0.1
done
e2e_expect "exit code" 0 "$(e2e_wait_exit "$pid" "$E2E_TIMEOUT")"
# (The web engine's processes end with the program.)
engine_gone() { ! pgrep -f QtWebEngineProcess | grep -qxF -f <(e2e_marked_pids); }
e2e_wait_for "$E2E_TIMEOUT" engine_gone || e2e_fail "the web engine's processes stay after the program"

# Nothing written: compared with how the session began.
e2e_expect "files in HOME and the XDG directories" "" \
  "$(find "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" -mindepth 1)"
e2e_expect "runtime directory" "brovix-OneCopyMutex.lock" "$(ls -A "$XDG_RUNTIME_DIR")"
e2e_pass
