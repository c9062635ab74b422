# A private headless Wayland compositor (weston), with XWayland when asked,
# for the end-to-end tests of starts in a Wayland session. Sourced, not run.
# Needs: weston, and xwayland for an X server in it.

# wsession_start DIR [--xwayland]: starts weston without an output device
# (its pixman renderer keeps pictures of the windows) with its socket in
# XDG_RUNTIME_DIR, its settings and log in DIR; exports WAYLAND_DISPLAY, and
# with --xwayland DISPLAY (the XWayland server, started by weston on the
# first X client); sets WSESSION_PID.
wsession_start() {
  local dir=$1 xwayland=() socket
  [[ "${2:-}" == --xwayland ]] && xwayland=(--xwayland)
  socket="wayland-brovix-$$"
  printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff303030\n' >"$dir/weston.ini"
  # --debug lets weston-debug read the scene (where the windows are).
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --socket="$socket" \
    --config="$dir/weston.ini" --log="$dir/weston.log" --debug "${xwayland[@]}" >/dev/null 2>&1 &
  WSESSION_PID=$!
  export WAYLAND_DISPLAY=$socket
  xsession_wait 10 test -S "$XDG_RUNTIME_DIR/$socket" || { echo "weston did not start" >&2; return 1; }
  if ((${#xwayland[@]})); then
    xsession_wait 10 grep -q 'xserver listening on display' "$dir/weston.log" ||
      { echo "weston started no X server" >&2; return 1; }
    export DISPLAY
    DISPLAY=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$dir/weston.log" | head -n 1)
    xsession_wait 20 xdpyinfo || { echo "XWayland does not answer on $DISPLAY" >&2; return 1; }
  fi
}

# wsession_stop: ends weston (and its XWayland and helper clients).
wsession_stop() {
  [[ -n "${WSESSION_PID:-}" ]] || return 0
  pkill -TERM -P "$WSESSION_PID" 2>/dev/null || true
  kill "$WSESSION_PID" 2>/dev/null || true
  wait "$WSESSION_PID" 2>/dev/null || true
  WSESSION_PID=
}

# wsession_windows: "X1 Y1 X2 Y2<TAB>APP-ID<TAB>TITLE" of each window
# (top-level surface) of a client, topmost first, as weston's scene has them.
wsession_windows() {
  weston-debug scene-graph 2>/dev/null | awk '
    /role xdg_toplevel/ {
      title = $0; sub(/.*top-level window \047/, "", title); app = title
      sub(/\047 of .*/, "", title); sub(/.* of /, "", app); sub(/, 0x[0-9a-f]+\):$/, "", app)
      want = 1; next }
    want && /position:/ {
      gsub(/[(),>-]/, " "); printf "%s %s %s %s\t%s\t%s\n", $2, $3, $4, $5, app, title; want = 0 }'
}

# wsession_screenshot FILE: a picture of weston's screen, native and XWayland
# windows alike.
wsession_screenshot() {
  local dir
  dir=$(mktemp -d) || return 1
  mkdir -p "$(dirname "$1")"
  (cd "$dir" && timeout 10 weston-screenshooter >/dev/null 2>&1) && mv "$dir"/wayland-screenshot-*.png "$1"
  rm -rf "$dir"
}
