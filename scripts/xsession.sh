# A private X display with a window manager, for running Brovix where there is
# no desktop (CI, a server) and for the end-to-end tests. Sourced, not run.
# Needs: Xvfb, openbox (or the window manager XSESSION_WM names), xdotool,
# imagemagick (import).

# xsession_wm: runs the window manager XSESSION_WM names: openbox (the
# default), xfwm4 (Xfce's) or mutter (GNOME's, in X11 mode). The last two get a
# session bus of their own for their settings.
xsession_wm() {
  case "${XSESSION_WM:-openbox}" in
    openbox) exec openbox ;;
    xfwm4) exec dbus-run-session -- xfwm4 --compositor=off --sm-client-disable ;;
    mutter) exec dbus-run-session -- mutter --x11 --replace --sm-disable ;;
    *) echo "unknown window manager: $XSESSION_WM" >&2; return 1 ;;
  esac
}

# xsession_wm_check: whether the window manager XSESSION_WM names can run here;
# says why not on stderr: status 1 when it is not installed, 2 when it is not
# one of those xsession_wm knows.
xsession_wm_check() {
  local wm=${XSESSION_WM:-openbox}
  case "$wm" in
    openbox | xfwm4 | mutter)
      command -v "$wm" >/dev/null && return 0
      echo "the window manager $wm is not installed" >&2
      return 1
      ;;
    *)
      echo "unknown window manager: $wm (XSESSION_WM may be openbox, xfwm4 or mutter)" >&2
      return 2
      ;;
  esac
}

# xsession_start: starts Xvfb (XSESSION_SCREEN pixels and depth, default
# 1280x800x24) and the window manager; exports DISPLAY and XSESSION_PIDS.
xsession_start() {
  local n
  for n in $(seq 90 200); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 "${XSESSION_SCREEN:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
    XSESSION_PIDS="$!"
    export DISPLAY=":$n"
    if xsession_wait 10 xdpyinfo; then
      (xsession_wm) >/dev/null 2>&1 &
      XSESSION_PIDS="$XSESSION_PIDS $!"
      # the window manager announces itself on the root window once it manages windows
      xsession_wait 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
    fi
    kill $XSESSION_PIDS 2>/dev/null
  done
  echo "could not start a private X display" >&2
  return 1
}

# xsession_stop: ends the display and the window manager and waits for them
# only: the caller's other children (a server, the program) are its own to end.
xsession_stop() {
  [[ -n "${XSESSION_PIDS:-}" ]] || return 0
  # The window manager's own children first (xfwm4 under the session bus
  # that dbus-run-session ends with it).
  # shellcheck disable=SC2086
  pkill -TERM -P "$(tr ' ' ',' <<<"$XSESSION_PIDS")" 2>/dev/null || true
  # shellcheck disable=SC2086
  kill $XSESSION_PIDS 2>/dev/null || true
  # shellcheck disable=SC2086
  wait $XSESSION_PIDS 2>/dev/null || true
  XSESSION_PIDS=
}

# xsession_wait SECONDS COMMAND...: runs COMMAND until it succeeds or time runs out.
xsession_wait() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# xsession_window NAME-REGEX SECONDS: prints the id of the first visible window
# whose title matches, waiting for it to appear.
xsession_window() {
  local deadline=$((SECONDS + $2)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# xsession_start_held PROGRAM...: starts PROGRAM in the background (a child
# of the calling shell, which may wait for it), stopped before its first
# instruction; sets XSESSION_HELD_PID. For xsession_catch_window.
xsession_start_held() {
  sh -c 'kill -STOP $$; exec "$@"' sh "$@" &
  XSESSION_HELD_PID=$!
  until [[ "$(cut -d' ' -f3 "/proc/$XSESSION_HELD_PID/stat" 2>/dev/null)" == T ]]; do
    kill -0 "$XSESSION_HELD_PID" 2>/dev/null || return 1
    sleep 0.01
  done
}

# xsession_catch_window PID NAME-REGEX SECONDS: PID is stopped (see
# xsession_start_held). Lets it run in short steps and looks, between two
# steps, for a shown window whose title matches, and once the window is
# there, for its first paint. A window that is up for a moment only (the
# splash: one tick of a 100 ms timer and the reading of the catalog) cannot
# come and go unseen, however slow the machine. Prints the window's id and
# leaves PID stopped on it, for a picture; the caller sends SIGCONT. Without
# such a window in time, PID runs on and this returns 1.
xsession_catch_window() {
  local pid=$1 deadline=$((SECONDS + $3)) id=
  while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
    kill -CONT "$pid"
    if [[ -z "$id" ]]; then
      id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1)
      kill -STOP "$pid"
      continue
    fi
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
    local shown=$?
    kill -STOP "$pid"
    ((shown == 0)) || { id=; continue; }
    # Painted: more than the few colours of an empty window.
    (($(timeout 10 import -window "$id" png:- 2>/dev/null | convert - -format %k info: 2>/dev/null || echo 0) > 16)) &&
      { echo "$id"; return 0; }
  done
  kill -CONT "$pid" 2>/dev/null
  return 1
}

# xsession_close ID: asks a window to close as its close box does (through the
# window manager), unlike `xdotool windowclose`, which destroys it outright.
xsession_close() {
  xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4 2>/dev/null
}
