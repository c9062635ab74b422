#!/usr/bin/env bash
# The Search button against the real program and the local demo server: the
# prompt comes up centred with its placeholder; a keyword typed over it and
# Enter show the search window, 850 x 483 and centred, and the server gets
# exactly the search URL's path and query. Closed and searched again, the
# one window comes back where it was left; an open brand window stays above it.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

e2e_start_demo_server
server_log=$E2E_SERVER_LOG
port=$E2E_SERVER_PORT

# search_target KEYWORD-AS-SENT: the request target of a search.
search_target() { echo "/fs-bin/statform?id=Mz7q*Rb2nX4&offerid=57189&bnid=154&subid=&PAGE=SEARCH&KEYWORD=$1&CID=92607&FP=F&Go=Go"; }
requests() { cat "$server_log" 2>/dev/null; }

e2e_start
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$E2E_PID") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$E2E_PID") || e2e_fail "the program is not on the accessibility bus"

control() { e2e_control "$dest" "$1"; }
click_control() { e2e_click_control "$dest" "$1"; }
# prompt [KEY]: clicks Search (or presses KEY in the main window) and prints
# the prompt's window id.
prompt() {
  if [[ -n "${1:-}" ]]; then e2e_key "$main" "$1"; else click_control "Search"; fi
  e2e_window '^Your Search$' "$E2E_TIMEOUT" "$E2E_PID" || e2e_fail "no search prompt"
}
# search KEYWORD [KEY]: asks for KEYWORD, typed over the placeholder, and Enter.
search() {
  local id
  id=$(prompt "${2:-}") || exit 1
  xdotool windowactivate --sync "$id" >/dev/null 2>&1
  e2e_wait_for 5 e2e_window_active "$id"
  xdotool type --clearmodifiers --delay 20 "$1"
  e2e_key "$id" Return
  e2e_wait_hidden "$id" || e2e_fail "the prompt stays after Enter"
}
# stacking_index ID: the window's place in the window manager's stacking
# order, bottom first.
stacking_index() {
  local w i=0
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/^[^#]*# //; s/,//g'); do
    ((i += 1))
    ((w == $1)) && { echo "$i"; return 0; }
  done
  return 1
}

# The prompt: centred, its field holding the placeholder; Esc cancels.
id=$(prompt) || exit 1
e2e_expect_centred "the prompt" "$id"
field=$(e2e_atspi_walk "$dest" /org/a11y/atspi/accessible/root |
  awk -F'\x1f' '$3 == "Enter Your Search Query :" && $2 == "text" { print $1; exit }')
[[ -n "$field" ]] || e2e_fail "no field in the prompt"
e2e_expect "the prompt's field" "Enter your item to search here..." "$(e2e_atspi_text "$dest" "$field")"
sleep 0.3 # let the first paint settle before the picture
e2e_screenshot "$id" prompt >/dev/null
e2e_answer "$id" Escape || e2e_fail "Esc did not close the prompt"
e2e_expect "windows after Esc" "" "$(e2e_windows '^Search Query$')"

# First search: the window centred at its size, the exact search URL asked for.
search "red & blue"
e2e_wait_for 30 grep -qxF "$(search_target 'red%20&%20blue')" "$server_log" || e2e_fail "the results were not asked for"
sq=$(e2e_window '^Search Query$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "no search window"
read -r _ _ w h < <(e2e_geometry "$sq")
e2e_expect "search window client size" "850x483" "${w}x$h"
e2e_expect_centred "the search window" "$sq"
# An ordinary top-level window in ordinary z-order: transient for nothing.
xprop -id "$sq" WM_TRANSIENT_FOR | grep -q 'not found' ||
  e2e_fail "the search window is a transient: $(xprop -id "$sq" WM_TRANSIENT_FOR)"
e2e_expect "the search window's type" "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" \
  "$(xprop -id "$sq" _NET_WM_WINDOW_TYPE)"
e2e_expect "requests after the first search" "$(search_target 'red%20&%20blue')" "$(requests)"
sleep 1 # the results page paints after it arrives
e2e_screenshot "$sq" search-window >/dev/null

# Moved, closed, searched again: the same window where it was left.
xdotool windowmove --sync "$sq" 60 50 2>/dev/null
e2e_wait_for 5 sh -c "xwininfo -id $sq | grep -q 'Absolute upper-left X: *6[0-9]\$'"
moved=$(e2e_geometry "$sq")
xsession_close "$sq"
e2e_wait_hidden "$sq" || e2e_fail "the search window did not close"
search "lamp"
# The same X window, the only one of its title.
e2e_expect "the search window the second time" "$sq" "$(e2e_window '^Search Query$' "$E2E_TIMEOUT" "$E2E_PID")"
e2e_expect "its place the second time" "$moved" "$(e2e_geometry "$sq")"
e2e_wait_for 30 grep -qxF "$(search_target lamp)" "$server_log" || e2e_fail "the second results were not asked for"
e2e_expect "search windows" "1" "$(e2e_windows '^Search Query$' | wc -l)"

# A brand window opened after it stays above it when a search brings the
# search window to the front.
# (Pressed through the accessibility bus: where the window manager put the
# search window, it may cover the button.)
e2e_atspi_do "$dest" "$(e2e_control "$dest" "Dell Product")" Press || e2e_fail "could not press Dell Product"
dell=$(e2e_window '^Dell Product$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "no brand window"
# (Through the button's mnemonic: the brand window may cover the button.)
search "tv" alt+s
e2e_wait_for 30 grep -qxF "$(search_target tv)" "$server_log" || e2e_fail "the third results were not asked for"
sq=$(e2e_window '^Search Query$' 0 "$E2E_PID") || e2e_fail "the search window is not shown after the third search"
dell=$(e2e_window '^Dell Product$' 0 "$E2E_PID") || e2e_fail "the brand window went away"
search_window_active() { [[ "$(e2e_root_windows _NET_ACTIVE_WINDOW | head -n 1)" == "$sq" ]]; }
e2e_wait_for 5 search_window_active ||
  e2e_fail "the search window was not brought to the front"
s_idx=$(stacking_index "$sq") d_idx=$(stacking_index "$dell") m_idx=$(stacking_index "$main")
((d_idx > s_idx)) || e2e_fail "the brand window is below the search window (stacking $d_idx, $s_idx)"
((s_idx > m_idx)) || e2e_fail "the search window is below the main window (stacking $s_idx, $m_idx)"
e2e_screenshot root brand-above-search >/dev/null
e2e_expect "requests" "$(printf '%s\n' "$(search_target 'red%20&%20blue')" "$(search_target lamp)")" "$(requests | grep KEYWORD= | head -n 2)"
e2e_pass
