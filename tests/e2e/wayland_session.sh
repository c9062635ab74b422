#!/usr/bin/env bash
# Starts in a Wayland session, on a headless weston: with both an X server
# and a Wayland socket the program runs on X11 (under weston's XWayland, and
# under Xvfb with openbox, where its windows are centred and the brand
# windows kept above; beside a frozen compositor too); with a Wayland socket
# alone it runs natively, matched to its desktop entry, the search prompt tied
# to the main window, its tray item reaching a notification area that starts
# later; with neither it ends with exit code 1, one line on stderr and the
# desktop's notification.
source "$(dirname "$0")/lib.sh"
source "$E2E_ROOT/scripts/wayland-session.sh"
e2e_setup "$1" --no-display
command -v weston >/dev/null || e2e_skip "weston is not installed"
e2e_start_buses
e2e_install_catalog
# The program's own choice of platform is under test, in a session that
# says it is Wayland (the toolkit would take Wayland then).
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland
notify_log="$E2E_TMP/notify-send.log"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$notify_log" >"$E2E_TMP/bin/notify-send"
chmod +x "$E2E_TMP/bin/notify-send"
trap 'wsession_stop; e2e_cleanup' EXIT

# brovix_output N: what the Nth program started wrote.
brovix_output() { cat "$E2E_TMP/brovix-$1.log"; }
# press DEST NAME: presses the first shown button named NAME.
press() {
  local path
  path=$(e2e_control "$1" "$2")
  [[ -n "$path" ]] || e2e_fail "no shown button \"$2\""
  e2e_atspi_do "$1" "$path" Press || e2e_fail "could not press \"$2\""
}
stop_program() {
  kill "$1" 2>/dev/null
  e2e_wait_exit "$1" "$E2E_TIMEOUT" >/dev/null || e2e_fail "the program did not end"
}

# --- neither an X server nor a Wayland compositor ---------------------------
e2e_start
e2e_expect "exit code without a display" 1 "$(e2e_wait_exit "$E2E_PID" "$E2E_TIMEOUT")"
cause="no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"
e2e_expect "output without a display" "Brovix cannot start: $cause." "$(brovix_output 1)"
e2e_wait_for "$E2E_TIMEOUT" test -s "$notify_log" || e2e_fail "no desktop notification"
e2e_expect "the notification" \
  "--app-name=Brovix --icon=example.brovix.Brovix --hint=string:desktop-entry:example.brovix.Brovix -- Brovix cannot start $cause." \
  "$(cat "$notify_log")"

# --- a Wayland socket alone -------------------------------------------------
wsession_start "$E2E_TMP" || e2e_fail "no Wayland compositor"
# window TITLE: "X1 Y1 X2 Y2" of the program's window with that title.
window() { wsession_windows | awk -F'\t' -v title="$1" '$2 == "example.brovix.Brovix" && $3 == title { print $1; exit }'; }
shown() { [[ -n "$(window "$1")" ]]; }
e2e_start
pid=$E2E_PID
e2e_wait_for "$E2E_START_TIMEOUT" shown "Brovix V.1.1" ||
  e2e_fail "no native main window matched to example.brovix.Brovix: $(wsession_windows)"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
weston-debug proto -o "$E2E_TMP/proto.log" >/dev/null 2>&1 &
proto=$!
press "$dest" Search
e2e_wait_for "$E2E_TIMEOUT" shown "Your Search" || e2e_fail "no search prompt: $(wsession_windows)"
kill "$proto"
wait "$proto" 2>/dev/null
read -r mx1 my1 mx2 my2 < <(window "Brovix V.1.1")
read -r px1 py1 px2 py2 < <(window "Your Search")
# The protocol lets a program tie a dialog to its window, not place it.
grep -qE 'xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)' "$E2E_TMP/proto.log" ||
  e2e_fail "the prompt was not made a transient of the main window"
# Where the compositor then puts it is its own choice: weston 10 places every
# window at random, transients too.
dx=$((px1 + px2 - mx1 - mx2)) dy=$((py1 + py2 - my1 - my2))
if ((dx < -4 || dx > 4 || dy < -4 || dy > 4)); then
  e2e_log "note: weston did not centre the prompt ($px1,$py1)-($px2,$py2) on the main window ($mx1,$my1)-($mx2,$my2)"
fi
wsession_screenshot "$E2E_FAILURES/wayland-prompt.png"
press "$dest" Cancel
# The tray icon over D-Bus, natively too, with a panel that comes late.
if command -v status-notifier-watcher >/dev/null; then
  status-notifier-watcher >"$E2E_TMP/watcher.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for "$E2E_TIMEOUT" gdbus introspect --session --dest org.kde.StatusNotifierWatcher \
    --object-path /StatusNotifierWatcher || e2e_fail "the StatusNotifierWatcher did not start"
  "$E2E_BUILD/bin/e2e-sni-host" >"$E2E_TMP/host.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_for 5 grep -q '^menu ' "$E2E_TMP/host.log" ||
    e2e_fail "no tray item reached the host within 5 s: $(cat "$E2E_TMP/host.log")"
  e2e_expect "the tray item's title on Wayland" "title Brovix" "$(grep '^title' "$E2E_TMP/host.log")"
  kill "${E2E_PIDS[@]: -2}" 2>/dev/null
fi
stop_program "$pid"
wsession_stop

# --- weston with XWayland: both a Wayland socket and an X server ------------
wsession_start "$E2E_TMP" --xwayland || e2e_fail "no Wayland compositor with XWayland"
e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") ||
  e2e_fail "no main window on XWayland's X server (native windows: $(wsession_windows))"
e2e_expect "window class" 'WM_CLASS(STRING) = "brovix", "Brovix"' "$(xprop -id "$main" WM_CLASS)"
e2e_is_centred "$main" ||
  e2e_log "note: weston places X11 windows itself (the main window's frame is at $(e2e_frame_of "$main"))"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
press "$dest" "Fujitsu Product"
fujitsu=$(e2e_window '^Fujitsu Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no Fujitsu window"
# weston's window manager keeps only the states it knows in _NET_WM_STATE.
xprop -id "$fujitsu" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
  e2e_log "note: weston does not keep windows above others (the Fujitsu window's $(xprop -id "$fujitsu" _NET_WM_STATE))"
wsession_screenshot "$E2E_FAILURES/xwayland.png"
stop_program "$pid"
wsession_stop

# --- Xvfb with openbox, and a Wayland socket --------------------------------
wsession_start "$E2E_TMP" || e2e_fail "no Wayland compositor"
xsession_start || e2e_fail "no private X display"
e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") ||
  e2e_fail "no main window on the X server (native windows: $(wsession_windows))"
e2e_expect_centred "the main window" "$main"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
press "$dest" "Fujitsu Product"
fujitsu=$(e2e_window '^Fujitsu Product$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no Fujitsu window"
e2e_expect_centred "the Fujitsu window" "$fujitsu"
xprop -id "$fujitsu" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
  e2e_fail "the Fujitsu window is not kept above: $(xprop -id "$fujitsu" _NET_WM_STATE)"
e2e_key "$main" ctrl # activates the main window; the brand window stays above it
e2e_wait_for 5 eval '[[ "$(e2e_root_windows _NET_CLIENT_LIST_STACKING | tail -n 1)" == "$fujitsu" ]]' ||
  e2e_fail "the Fujitsu window went below the main window"
e2e_screenshot root xvfb-with-wayland-socket >/dev/null
stop_program "$pid"
wsession_stop

# --- Xvfb with openbox, and a frozen compositor -----------------------------
# Its socket takes no connection (the backlog is full): the program does not
# wait for it and comes up on the X server.
"$E2E_BUILD/bin/e2e-frozen-socket" "$XDG_RUNTIME_DIR/wayland-frozen" >"$E2E_TMP/frozen.log" 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for "$E2E_TIMEOUT" grep -qx ready "$E2E_TMP/frozen.log" ||
  e2e_fail "no frozen socket: $(cat "$E2E_TMP/frozen.log")"
export WAYLAND_DISPLAY=wayland-frozen
started=$SECONDS
e2e_start
pid=$E2E_PID
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid" >/dev/null ||
  e2e_fail "no main window on the X server beside a frozen compositor"
e2e_log "main window on X beside a frozen compositor after $((SECONDS - started)) s"
stop_program "$pid"
e2e_pass
