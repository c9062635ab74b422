#!/usr/bin/env bash
# The tray icon and its menu under a real notification area (trayer): the icon
# comes when the tray appears after the program, and again after the tray
# restarts; the right button's press opens the menu; "Hide Me!", a left click,
# a department entry, minimizing with and without a tray, and Exit answered
# No and then Yes.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
# The brand window's photo view goes nowhere: every address ends at a closed port.
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --host-resolver-rules=\"MAP * 127.0.0.1:1\""

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
e2e_start_tray
e2e_wait_for "$E2E_TIMEOUT" e2e_tray_icon "$pid" || e2e_fail "no tray icon once the tray appeared"
icon=$(e2e_tray_icon "$pid")

main_shown() { e2e_window_shown "$main"; }
tray_menu() { e2e_tray_menu "$pid" "$icon" "$@"; }
left_click() { e2e_tray_click "$icon"; }

# "Hide Me!" hides the window, and only it; a click on the icon brings it back.
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
[[ -n "$window" ]] || e2e_fail "no main window on the accessibility bus"
button=$(e2e_atspi_walk "$dest" "$window" | awk -F'\x1f' '$2 == "push button" && $3 == "Dell Product" { print $1; exit }')
e2e_atspi_do "$dest" "$button" Press || e2e_fail "could not press Dell Product"
dell=$(e2e_window '^Dell Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no Dell window"
tray_menu d
e2e_wait_hidden "$main" || e2e_fail "Hide Me! left the main window shown"
e2e_window_shown "$dell" || e2e_fail "Hide Me! hid the brand window too"
e2e_tray_icon "$pid" >/dev/null || e2e_fail "the icon went with the window"
left_click
e2e_wait_for "$E2E_TIMEOUT" main_shown || e2e_fail "a click on the icon did not show the main window"

# "Top 10 Products" (the submenu's last but one entry) on a hidden window.
tray_menu d
e2e_wait_hidden "$main" || e2e_fail "Hide Me! left the main window shown"
tray_menu Down Down Down Right Up Up Return
e2e_wait_for "$E2E_TIMEOUT" main_shown || e2e_fail "Top 10 Products did not show the main window"
page=$(e2e_main_window_pages "$dest" "$window" | awk -F'\t' '$3 == "Top 10" { print $2 }')
[[ -n "$page" && "$page" != none ]] || e2e_fail "no Top 10 page"
e2e_wait_for "$E2E_TIMEOUT" e2e_atspi_has_state "$dest" "$page" 25 || e2e_fail "Top 10 is not the selected page"

# Exit answered No (here with Esc) changes nothing and shows no second box.
tray_menu x
box=$(e2e_window '^Confirm$' "$E2E_TIMEOUT" "$pid") || e2e_fail "Exit asked nothing"
e2e_expect "question" "Are you sure to quit Brovix now?" "$(e2e_box_text "$pid" Confirm)"
e2e_answer "$box" Escape || e2e_fail "the question stays after Esc"
e2e_running "$pid" || e2e_fail "the program ended although the answer was No"
[[ -z "$(e2e_windows '^Information$')" ]] || e2e_fail "a box followed the answer No"
main_shown || e2e_fail "the main window went after the answer No"

# Minimizing takes the whole application: the main window and the open brand
# window go, only the icon stays; a click brings both back, the brand window
# where it was. A window without a minimize box is minimized from its taskbar
# entry, which some window managers (mutter) refuse for such a window.
minimizable=true
e2e_wm_allows "$main" MINIMIZE || {
  minimizable=false
  e2e_note "the window manager offers no minimizing for a window without a minimize box; minimizing not checked"
}
if $minimizable; then
  dell_place=$(e2e_geometry "$dell")
  xdotool windowminimize "$main"
  e2e_wait_hidden "$main" || e2e_fail "the minimized main window stays"
  e2e_wait_hidden "$dell" || e2e_fail "the brand window stays when the application is minimized"
  e2e_tray_icon "$pid" >/dev/null || e2e_fail "the icon went when the window was minimized"
  left_click
  e2e_wait_for "$E2E_TIMEOUT" main_shown || e2e_fail "a click on the icon did not bring the minimized window back"
  dell=$(e2e_window '^Dell Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "the brand window did not come back with the main window"
  dell_back() { [[ "$(e2e_geometry "$dell")" == "$dell_place" ]]; }
  e2e_wait_for "$E2E_TIMEOUT" dell_back || e2e_fail "the brand window came back at $(e2e_geometry "$dell"), not at $dell_place"
fi

# A restarted tray gets the icon again.
no_icon() { ! e2e_tray_icon "$pid"; }
e2e_stop_tray
e2e_wait_for "$E2E_TIMEOUT" no_icon || e2e_fail "the icon stays after the tray ended"

# With no tray to come back from, minimizing leaves the window minimized as
# any window: still a client of the window manager (a taskbar entry), and
# activating it brings it back.
if $minimizable; then
  xdotool windowminimize "$main"
  # The window manager may still be taking back the window the tray brought
  # back a moment ago (openbox: withdrawn, then managed anew), so both are
  # waited for; a window hidden by the program would never come back.
  iconic() { xprop -id "$main" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
  managed() { e2e_root_windows _NET_CLIENT_LIST | grep -qx "$main"; }
  iconic_client() { iconic && managed; }
  e2e_wait_for "$E2E_TIMEOUT" iconic_client || {
    iconic || e2e_fail "the window was not minimized: $(xprop -id "$main" WM_STATE)"
    e2e_fail "the minimized window left the window manager's clients"
  }
  xdotool windowactivate "$main" 2>/dev/null
  e2e_wait_for "$E2E_TIMEOUT" main_shown || e2e_fail "activating the minimized window did not bring it back"
fi
e2e_start_tray
e2e_wait_for "$E2E_TIMEOUT" e2e_tray_icon "$pid" || e2e_fail "no tray icon after the tray restarted"
icon=$(e2e_tray_icon "$pid")

# Exit answered Yes: the thank-you box, and the end only after it is closed.
tray_menu x
box=$(e2e_window '^Confirm$' "$E2E_TIMEOUT" "$pid") || e2e_fail "Exit asked nothing"
e2e_answer "$box" Return || e2e_fail "the question stays after Yes"
thanks=$(e2e_window '^Information$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no thank-you box"
e2e_expect "thank-you box" "Exiting Brovix! Thank you..." "$(e2e_box_text "$pid" Information)"
e2e_running "$pid" || e2e_fail "the program ended before the thank-you box was closed"
e2e_answer "$thanks" Return || e2e_fail "the thank-you box stays after OK"
status=$(e2e_wait_exit "$pid" "$E2E_TIMEOUT") || e2e_fail "the program still runs after Exit"
e2e_expect "exit code" 0 "$status"
e2e_pass
