#!/usr/bin/env bash
# Photos cost what a photo costs: a photo on a department page and in a brand
# window shows without the web engine (no engine process, no engine, LLVM or
# GL driver library in the program's memory, read from /proc), and no window
# gets a new X window from a photo, a hide and show, or a search. The search
# then brings the engine in.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
e2e_start_demo_server
server_log=$E2E_SERVER_LOG

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"

# engine_processes: the program's descendants that run the web engine.
engine_processes() {
  local child
  for child in $(pgrep -P "$1"); do
    grep -qa QtWebEngineProcess "/proc/$child/cmdline" 2>/dev/null && echo "$child"
    engine_processes "$child"
  done
}
# heavy_libraries: the engine's, LLVM's and the GL drivers' files mapped into the program.
heavy_libraries() {
  awk '{ print $6 }' "/proc/$pid/maps" | grep -E 'libQt6WebEngine|libLLVM|_dri\.so|libgallium|libQt6Quick' | sort -u
}
expect_no_engine() { # WHEN
  e2e_expect "web engine processes $1" "" "$(engine_processes "$pid")"
  e2e_expect "engine, LLVM and GL libraries mapped $1" "" "$(heavy_libraries)"
}
# same_window ID TITLE WHEN: ID is still the one shown window with that title.
same_window() {
  e2e_window_shown "$1" || e2e_fail "the window $1 of \"$2\" is no longer shown $3"
  e2e_expect "windows titled \"$2\" $3" "$1" "$(e2e_windows "^$2\$")"
}
# photo_shown TITLE NAME: the photo view NAME of the window TITLE shows more than white.
photo_shown() {
  local path _role name view extents x y w h shot
  view=$(e2e_atspi_windows "$dest" | while read -r path _role name; do
    [[ "$(e2e_unescape "$name")" == "$1" ]] || continue
    e2e_atspi_walk "$dest" "$path" | awk -F'\x1f' -v name="$2" '$3 == name && $2 != "label" { print $1; exit }'
    break
  done)
  [[ -n "$view" ]] || return 1
  extents=$(e2e_atspi "$dest" "$view" Component.GetExtents 0 |
    sed -nE 's/^\(\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/p')
  read -r x y w h <<<"$extents"
  shot=$(e2e_screenshot root "photo") || return 1
  (($(convert "$shot" -crop "$((w - 20))x$((h - 20))+$((x + 10))+$((y + 10))" -format %k info:) > 20))
}
expect_no_engine "after start-up"

# A photo on the Computers page.
e2e_click_control "$dest" "Click here for more info......"
e2e_wait_for 30 grep -q '/images/products/T' "$server_log" || e2e_fail "the page's photo was not asked for"
e2e_wait_for 30 photo_shown "Brovix V.1.1" "Photos :" || e2e_fail "the page's photo did not show"
same_window "$main" 'Brovix V\.1\.1' "after a page photo"

# A photo in the Dell window, then the window closed and shown again.
dell_button=$(e2e_window_control "$dest" "Brovix V.1.1" "Dell Product")
e2e_atspi_do "$dest" "$dell_button" Press || e2e_fail "could not press \"Dell Product\""
dell=$(e2e_window '^Dell Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no Dell window"
requests=$(wc -l <"$server_log")
link=$(e2e_window_control "$dest" "Dell Product" "Click here for more info..")
[[ -n "$link" ]] || e2e_fail "no more-info link in the Dell window"
e2e_atspi_click "$dest" "$link" || e2e_fail "could not click the Dell window's link"
e2e_wait_for 30 eval '(($(wc -l <"$server_log") > requests))' || e2e_fail "the Dell photo was not asked for"
e2e_wait_for 30 photo_shown "Dell Product" "Photo" || e2e_fail "the Dell photo did not show"
same_window "$dell" "Dell Product" "after its photo"
e2e_close_box "$dell" || e2e_fail "the close box did not hide the Dell window"
e2e_atspi_do "$dest" "$dell_button" Press || e2e_fail "could not press \"Dell Product\" again"
e2e_wait_for "$E2E_TIMEOUT" e2e_window_shown "$dell" || e2e_fail "the Dell window came back as another X window"
same_window "$dell" "Dell Product" "after a hide and show"
same_window "$main" 'Brovix V\.1\.1' "after the brand photo"
e2e_expect "engine processes" "" "$(engine_processes "$pid")"
expect_no_engine "after two photos, before the search"

# A search: the engine comes, and still no window is made anew. (The Dell
# window, kept above, covers the main window: its button is pressed through
# the accessibility bus.)
search_button=$(e2e_window_control "$dest" "Brovix V.1.1" "Search")
e2e_atspi_do "$dest" "$search_button" Press || e2e_fail "could not press Search"
prompt=$(e2e_window '^Your Search$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no search prompt"
e2e_key "$prompt" Return
search=$(e2e_window '^Search Query$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no search window"
e2e_wait_for 30 grep -q 'PAGE=SEARCH' "$server_log" || e2e_fail "the search page was not asked for"
e2e_wait_for 30 eval '[[ -n "$(engine_processes "$pid")" ]]' || e2e_fail "no web engine process for the search"
e2e_expect "renderer processes" 1 "$(for p in $(engine_processes "$pid"); do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done | grep -c -- '--type=renderer')"
e2e_expect "GPU processes" 0 "$(for p in $(engine_processes "$pid"); do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done | grep -c -- '--type=gpu-process')"
same_window "$search" "Search Query" "after the search"
e2e_close_box "$search" || e2e_fail "the close box did not hide the search window"
e2e_atspi_do "$dest" "$search_button" Press || e2e_fail "could not press Search again"
prompt=$(e2e_window '^Your Search$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no search prompt the second time"
e2e_key "$prompt" Return
e2e_wait_for "$E2E_TIMEOUT" e2e_window_shown "$search" || e2e_fail "the search window came back as another X window"
same_window "$search" "Search Query" "after a hide and a second search"
same_window "$main" 'Brovix V\.1\.1' "after the searches"
same_window "$dell" "Dell Product" "after the searches"
e2e_screenshot root "after-search" >/dev/null
e2e_pass
