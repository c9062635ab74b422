# Shared set-up and helpers for the end-to-end tests. Sourced by each test:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup "$1"          # $1: the build directory
#
# Each test gets a private X display with openbox (or the window manager
# XSESSION_WM names), a private D-Bus session with
# the accessibility bus, and its own HOME, WINEPREFIX, XDG_RUNTIME_DIR and ODBC
# configuration. Every process started from the test is ended when it exits.
# Exit codes: 0 pass, 1 fail, 77 skipped (CTest's SKIP_RETURN_CODE).

set -u -o pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_ROOT=$(cd "$E2E_DIR/../.." && pwd)
source "$E2E_ROOT/scripts/xsession.sh"
source "$E2E_ROOT/scripts/private_postgres.sh"

# Time limits in seconds. Start-up on the demo catalog takes a few seconds; the
# limits only bound how long a failing test hangs.
E2E_START_TIMEOUT=${E2E_START_TIMEOUT:-60}
E2E_TIMEOUT=${E2E_TIMEOUT:-15}

# Named after the window manager too when it is not the default one, so that
# the runs under each keep their own failure pictures.
E2E_NAME=$(basename "$0" .sh)${XSESSION_WM:+-$XSESSION_WM}
E2E_NAME=${E2E_NAME%-openbox}
E2E_PIDS=()

# e2e_setup BUILD_DIR [OPTION...]: the sandbox, the display and the buses.
#   --no-display  neither display nor buses, and DISPLAY unset: for a test of
#                 a script that makes its own.
#   --bare-home   HOME and the XDG base directories (config, cache, data and
#                 state, apart from HOME) empty, and no user odbc.ini: ODBCINI
#                 names a file that does not exist, and e2e_install_catalog
#                 registers the data source in the system odbc.ini. The display,
#                 window manager, buses and tray get a home and runtime
#                 directory of their own: whatever is found in the program's
#                 comes from the program.
e2e_setup() {
  E2E_BUILD=$(cd "${1:?usage: $0 BUILD_DIR [OPTION...]}" && pwd)
  shift
  local display=true bare_home=false option
  for option in "$@"; do
    case $option in
    --no-display) display=false ;;
    --bare-home) bare_home=true ;;
    *) echo "e2e_setup: unknown option $option" >&2 && exit 1 ;;
    esac
  done
  BROVIX="$E2E_BUILD/bin/brovix"
  E2E_DEMO_CATALOG="$E2E_BUILD/demo/tesk.mdb"
  E2E_FAILURES="$E2E_BUILD/e2e-failures/$E2E_NAME"
  rm -rf "$E2E_FAILURES"

  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/brovix-e2e.XXXXXX")
  # Everything started from here carries this mark, so that clean-up finds
  # helpers that other processes spawned for us (bus daemons, registry).
  export BROVIX_E2E_MARK="$E2E_TMP"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM

  export HOME="$E2E_TMP/home"
  export WINEPREFIX="$E2E_TMP/wine"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  if $bare_home; then
    export XDG_CONFIG_HOME="$E2E_TMP/xdg/config" XDG_CACHE_HOME="$E2E_TMP/xdg/cache"
    export XDG_DATA_HOME="$E2E_TMP/xdg/data" XDG_STATE_HOME="$E2E_TMP/xdg/state"
    E2E_HELPER_HOME="$E2E_TMP/helpers"
    mkdir -p "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$E2E_HELPER_HOME"
    mkdir -m 0700 "$E2E_HELPER_HOME/runtime"
  else
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  fi
  mkdir -p "$HOME" "$WINEPREFIX/drive_c" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"

  # ODBC: the system's drivers, but no system data sources and an empty user
  # odbc.ini (none with --bare-home), so only what a test registers is seen.
  export ODBCSYSINI="$E2E_TMP/odbc"
  export ODBCINI="$HOME/.odbc.ini"
  mkdir -p "$ODBCSYSINI"
  cp /etc/odbcinst.ini "$ODBCSYSINI/odbcinst.ini"
  : >"$ODBCSYSINI/odbc.ini"
  $bare_home || : >"$ODBCINI"

  # The shell's "open": a stand-in that records what it was asked to open.
  mkdir -p "$E2E_TMP/bin"
  E2E_XDG_OPEN_LOG="$E2E_TMP/xdg-open.log"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_XDG_OPEN_LOG" >"$E2E_TMP/bin/xdg-open"
  chmod +x "$E2E_TMP/bin/xdg-open"
  export PATH="$E2E_TMP/bin:$PATH"

  # The program: web views under Xvfb and as root, accessibility always on.
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export QT_QPA_PLATFORM=xcb
  export LC_ALL=C.UTF-8

  if $display; then
    local why
    why=$(xsession_wm_check 2>&1) || { [[ $? == 1 ]] && e2e_skip "$why"; e2e_fail "$why"; }
    e2e_as_helper xsession_start || e2e_fail "no private X display"
    e2e_as_helper e2e_start_buses
  else
    unset DISPLAY WAYLAND_DISPLAY
  fi
}

# e2e_as_helper COMMAND...: runs COMMAND (a function too) as a helper of the
# test: with the helpers' own home and runtime directory under --bare-home.
E2E_HELPER_HOME=
e2e_as_helper() {
  [[ -n "$E2E_HELPER_HOME" ]] || { "$@"; return; }
  local h=$E2E_HELPER_HOME
  HOME=$h XDG_CONFIG_HOME=$h/.config XDG_CACHE_HOME=$h/.cache XDG_DATA_HOME=$h/.local/share \
    XDG_STATE_HOME=$h/.local/state XDG_RUNTIME_DIR=$h/runtime "$@"
}

# e2e_start_buses: a private D-Bus session and the accessibility bus on it.
e2e_start_buses() {
  local info="$E2E_TMP/dbus.info"
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$info.address" 4>"$info.pid" ||
    e2e_fail "could not start a D-Bus session"
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$info.address")
  E2E_PIDS+=("$(head -n 1 "$info.pid")")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
  E2E_PIDS+=("$!")
  local reply
  e2e_wait_for 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress || e2e_fail "the accessibility bus did not start"
  reply=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress)
  E2E_A11Y_ADDRESS=$(sed -E "s/^\('(.*)',\)$/\1/" <<<"$reply")
  # The registry must answer before any program starts, or the program never
  # announces itself.
  e2e_wait_for 10 gdbus call --address "$E2E_A11Y_ADDRESS" --dest org.a11y.atspi.Registry \
    --object-path /org/a11y/atspi/accessible/root --method org.a11y.atspi.Accessible.GetChildren ||
    e2e_fail "the accessibility registry did not start"
}

# e2e_cleanup: ends every process this test started, then removes the sandbox.
e2e_cleanup() {
  local status=$?
  trap - EXIT
  e2e_kill_marked TERM
  local deadline=$((SECONDS + 3))
  while [[ -n "$(e2e_marked_pids)" ]] && ((SECONDS < deadline)); do sleep 0.1; done
  e2e_kill_marked KILL
  xsession_stop >/dev/null 2>&1
  [[ -n "${E2E_TMP:-}" && -d "$E2E_TMP" ]] && rm -rf "$E2E_TMP"
  exit "$status"
}

# e2e_marked_pids: the processes carrying this test's mark, this shell excluded.
e2e_marked_pids() {
  local pid environ
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    if grep -qzxF "BROVIX_E2E_MARK=$BROVIX_E2E_MARK" "$environ" 2>/dev/null; then
      echo "$pid"
    fi
  done
}

e2e_kill_marked() {
  local pid
  for pid in "${E2E_PIDS[@]}" $(e2e_marked_pids); do
    kill "-$1" "$pid" 2>/dev/null
  done
}

# e2e_wait_for SECONDS COMMAND...: runs COMMAND until it succeeds or time runs out.
e2e_wait_for() { xsession_wait "$@"; }

# --- outcome ---------------------------------------------------------------

e2e_log() { printf '%s: %s\n' "$E2E_NAME" "$*" >&2; }

# e2e_fail MESSAGE: saves a picture of the screen and the program's output, then fails.
e2e_fail() {
  printf '%s: FAIL: %s\n' "$E2E_NAME" "$*" >&2
  if [[ -n "${DISPLAY:-}" ]]; then
    mkdir -p "$E2E_FAILURES"
    timeout 10 import -window root "$E2E_FAILURES/screen.png" 2>/dev/null &&
      printf '%s: screen at failure: %s\n' "$E2E_NAME" "$E2E_FAILURES/screen.png" >&2
    e2e_describe_windows >&2
  fi
  local log
  for log in "${E2E_TMP:-/nonexistent}"/brovix-*.log; do
    [[ -s "$log" ]] || continue
    mkdir -p "$E2E_FAILURES"
    cp "$log" "$E2E_FAILURES/"
    printf '%s: output of %s:\n' "$E2E_NAME" "$(basename "$log" .log)" >&2
    sed 's/^/    /' "$log" | tail -n 40 >&2
  done
  exit 1
}

e2e_skip() {
  printf '%s: SKIPPED: %s\n' "$E2E_NAME" "$*" >&2
  exit 77
}

# e2e_note TEXT: says what a test leaves unchecked because the window manager
# differs in a way the program cannot control.
e2e_note() {
  printf '%s: NOTE (%s): %s\n' "$E2E_NAME" "${XSESSION_WM:-openbox}" "$*" >&2
}

e2e_pass() {
  printf '%s: passed\n' "$E2E_NAME" >&2
  exit 0
}

# e2e_expect WHAT EXPECTED SEEN: fails unless the two texts are equal.
e2e_expect() {
  [[ "$2" == "$3" ]] || e2e_fail "$1: expected [$2], saw [$3]"
}

# e2e_describe_windows: the visible windows, for failure reports.
e2e_describe_windows() {
  local id
  echo "visible windows:"
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    printf '    %s "%s" %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" "$(e2e_geometry "$id" 2>/dev/null)"
  done
}

# --- the program -------------------------------------------------------------

# e2e_install_catalog [FILE]: FILE (default: the demo catalog) put at
# C:\Program Files\Kelvaro\tesk.mdb and the data source "MS Access Database"
# registered, by `brovix-catalog install` as a user does it. With --bare-home
# the data source goes into the system odbc.ini first: the tool writes only the
# user's odbc.ini, which must not exist there, and keeps a system one it finds.
e2e_install_catalog() {
  local file=${1:-$E2E_DEMO_CATALOG} out="$E2E_TMP/catalog-install.out"
  if [[ ! -e "$ODBCINI" ]]; then
    printf '[MS Access Database]\nDescription=Brovix product catalog\nDriver=MDBTools\n' >"$E2E_TMP/dsn.template"
    odbcinst -i -s -l -f "$E2E_TMP/dsn.template" >/dev/null || e2e_fail "could not register the ODBC data source"
  fi
  "$E2E_BUILD/bin/brovix-catalog" install "$file" >"$out" 2>&1 ||
    e2e_fail "brovix-catalog install $file: $(cat "$out")"
}

# e2e_start [COMMAND...]: starts Brovix (or COMMAND) in the background; sets
# E2E_PID to the program's own process id. Its output goes to brovix-N.log,
# shown when the test fails; its exit code to brovix-N.status. A subshell waits
# for it, so the test's shell reports nothing when a program is killed.
E2E_STARTED=0
e2e_start() {
  ((E2E_STARTED += 1))
  local base="$E2E_TMP/brovix-$E2E_STARTED"
  if (($# == 0)); then set -- "$BROVIX"; fi
  (
    "$@" >"$base.log" 2>&1 &
    echo "$!" >"$base.pid"
    wait "$!"
    echo "$?" >"$base.status"
  ) 2>/dev/null &
  E2E_PIDS+=("$!")
  until [[ -s "$base.pid" ]]; do sleep 0.01; done
  E2E_PID=$(<"$base.pid")
  E2E_PIDS+=("$E2E_PID")
}

# e2e_status_file PID: where the exit code of the program started as PID goes.
e2e_status_file() {
  local file
  file=$(grep -lx "$1" "$E2E_TMP"/brovix-*.pid 2>/dev/null | head -n 1)
  echo "${file%.pid}.status"
}

# e2e_running PID: true while the program runs.
e2e_running() {
  local status
  status=$(e2e_status_file "$1")
  [[ ! -e "$status" ]] && kill -0 "$1" 2>/dev/null
}

# e2e_wait_exit PID SECONDS: waits for the program to end; prints its exit code.
e2e_wait_exit() {
  local deadline=$((SECONDS + $2)) status
  status=$(e2e_status_file "$1")
  until [[ -s "$status" ]]; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
  cat "$status"
}

# --- windows -------------------------------------------------------------------

# e2e_windows NAME-REGEX: the ids of the visible windows whose title matches.
e2e_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# e2e_window NAME-REGEX [SECONDS] [PID]: waits for a visible window whose title
# matches (and that belongs to PID, when given) and prints its id.
e2e_window() {
  local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT})) id
  while :; do
    for id in $(e2e_windows "$1"); do
      if [[ -z "${3:-}" || "$(e2e_window_pid "$id")" == "$3" ]]; then
        echo "$id"
        return 0
      fi
    done
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# e2e_window_pid ID: the process that owns the window (_NET_WM_PID).
e2e_window_pid() { xdotool getwindowpid "$1" 2>/dev/null; }

# e2e_window_shown ID: true while the window is mapped.
e2e_window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# e2e_wait_hidden ID [SECONDS]: waits until the window is unmapped or destroyed.
e2e_wait_hidden() {
  local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT}))
  while e2e_window_shown "$1"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# e2e_geometry ID: "X Y WIDTH HEIGHT" of the window's client area on the screen.
e2e_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { if (w == "") exit 1; print x, y, w, h }'
}

# e2e_frame_extents ID: "LEFT RIGHT TOP BOTTOM" of the frame the window manager
# drew around the window (0 0 0 0 for a borderless one).
e2e_frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -nE 's/.* = ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)$/\1 \2 \3 \4/p')
  echo "${extents:-0 0 0 0}"
}

# e2e_frame_of ID: "X Y WIDTH HEIGHT" of the window with its frame.
e2e_frame_of() {
  local x y w h left right top bottom
  read -r x y w h < <(e2e_geometry "$1")
  read -r left right top bottom < <(e2e_frame_extents "$1")
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# e2e_is_centred ID: the window with its frame is centred (to two pixels) on the screen.
e2e_is_centred() {
  local x y w h screen_w screen_h
  read -r x y w h < <(e2e_frame_of "$1")
  read -r screen_w screen_h < <(e2e_screen_size)
  local dx=$((2 * x + w - screen_w)) dy=$((2 * y + h - screen_h))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}

# e2e_expect_centred WHAT ID: waits until the window is centred. A framed
# window is placed once more after the window manager has framed it, which on
# a busy machine can come a little after the window is first seen.
e2e_expect_centred() {
  e2e_wait_for "$E2E_TIMEOUT" e2e_is_centred "$2" ||
    e2e_fail "$1 not centred: frame at $(e2e_frame_of "$2") on a $(e2e_screen_size | tr ' ' x) screen"
}

# e2e_wm_allows ID ACTION: true when the window manager offers ACTION (MINIMIZE,
# CLOSE, ...) for the window in _NET_WM_ALLOWED_ACTIONS.
e2e_wm_allows() {
  xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -qw "_NET_WM_ACTION_$2"
}

# e2e_root_windows PROPERTY: the window ids (decimal) a root window property
# lists, in its order (_NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING from the
# bottom up, _NET_ACTIVE_WINDOW, which some window managers follow with 0).
e2e_root_windows() {
  local w
  for w in $(xprop -root "$1" | grep -oE '0x[0-9a-f]+'); do echo $((w)); done
}

# e2e_on_top_and_focused ID: the window is the top of the window manager's
# stacking order and the active window.
e2e_on_top_and_focused() {
  [[ "$(e2e_root_windows _NET_CLIENT_LIST_STACKING | tail -n 1)" == "$1" &&
    "$(e2e_root_windows _NET_ACTIVE_WINDOW | head -n 1)" == "$1" ]]
}

# e2e_icon_sizes ID: the sizes of the images in the window's icon, e.g. "16x16 32x32".
e2e_icon_sizes() {
  xprop -id "$1" _NET_WM_ICON 2>/dev/null | sed -nE 's/.*Icon \(([0-9]+) x ([0-9]+)\).*/\1x\2/p' | tr '\n' ' '
}

# e2e_screen_size: "WIDTH HEIGHT" of the display.
e2e_screen_size() { xdpyinfo | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p'; }

# e2e_screenshot ID NAME: a picture of one window (or "root"), kept with the
# failure reports; prints its path.
e2e_screenshot() {
  mkdir -p "$E2E_FAILURES"
  local file="$E2E_FAILURES/$2.png"
  # import waits for ever on a window that goes away meanwhile (a box
  # answered, a window hidden): bounded, and the whole screen stands in then.
  timeout 10 import -window "$1" "$file" 2>/dev/null ||
    timeout 10 import -window root "$file" 2>/dev/null || return 1
  echo "$file"
}

# e2e_key ID KEY...: presses the KEYs once in the window ID, once the window
# is ready for them: the window manager has made it the active window, the X
# input focus is in it, and the program reports it active (a key that comes
# before the program has taken the activation is lost). A window that does
# not get ready fails the test, which says which of the three did not come.
e2e_key() {
  local id=$1 why
  shift
  why=$(e2e_key_ready "$id") || e2e_fail "$* not pressed in window $id: $why"
  # Keys go in through XTEST to the focused window: with --window xdotool
  # falls back to synthetic events whenever the focus sits on a child window,
  # and Qt drops those.
  xdotool key --clearmodifiers "$@"
}

# e2e_key_ready ID: activates the window and waits until it is ready for keys
# (see e2e_key); otherwise prints what is missing and returns 1.
e2e_key_ready() {
  local id=$1 deadline=$((SECONDS + E2E_TIMEOUT)) active focus program
  timeout 5 xdotool windowactivate --sync "$id" >/dev/null 2>&1
  while :; do
    active=$id
    # (A window manager that does not keep _NET_ACTIVE_WINDOW, as XWayland's,
    # is judged by the input focus alone.)
    e2e_wm_keeps_active_window && active=$(e2e_root_windows _NET_ACTIVE_WINDOW | head -n 1)
    focus=$(xdotool getwindowfocus 2>/dev/null)
    program=false
    [[ "$active" == "$id" && "$focus" == "$id" ]] && e2e_window_active "$id" && program=true
    $program && return 0
    if ((SECONDS >= deadline)); then
      if [[ "$active" != "$id" ]]; then
        echo "the window manager's active window is ${active:-none}, not $id"
      elif [[ "$focus" != "$id" ]]; then
        echo "the input focus is in window ${focus:-none}, not in $id"
      else
        echo "the program does not report the window active"
      fi
      return 1
    fi
    sleep 0.1
  done
}

# e2e_wm_keeps_active_window: the window manager names the active window on the root.
e2e_wm_keeps_active_window() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; }

# e2e_close_box ID: closes the window as its close box does, with Alt+F4 (the
# window manager's key; where one lets it through, the window closes itself),
# pressed once the window is ready for it, and waits until it is gone.
e2e_close_box() {
  e2e_key "$1" alt+F4
  e2e_wait_hidden "$1"
}

# e2e_window_active ID: true when the program that owns the window reports it
# active on the accessibility bus.
e2e_window_active() {
  local pid title dest path role name
  pid=$(e2e_window_pid "$1") && title=$(xdotool getwindowname "$1") || return 1
  dest=$(e2e_atspi_app "$pid" 0) || return 1
  while read -r path role name; do
    [[ "$name" == "$title" ]] && e2e_atspi_has_state "$dest" "$path" 1 && return 0
  done < <(e2e_atspi_windows "$dest")
  return 1
}

# e2e_answer ID [KEY]: presses KEY (Return) once in a message box, once it is
# ready for it, and waits until the box is gone.
e2e_answer() {
  e2e_key "$1" "${2:-Return}"
  e2e_wait_hidden "$1"
}

# --- accessibility bus -------------------------------------------------------

# e2e_atspi DEST PATH INTERFACE.METHOD ARGS...: one call on the accessibility bus.
e2e_atspi() {
  local dest=$1 path=$2 method=$3
  shift 3
  gdbus call --address "$E2E_A11Y_ADDRESS" --dest "$dest" --object-path "$path" --method "org.a11y.atspi.$method" "$@" 2>/dev/null
}

# e2e_atspi_property DEST PATH INTERFACE NAME: a property's value, still
# escaped as gdbus prints it (so always one line).
e2e_atspi_property() {
  local reply
  reply=$(gdbus call --address "$E2E_A11Y_ADDRESS" --dest "$1" --object-path "$2" \
    --method org.freedesktop.DBus.Properties.Get "org.a11y.atspi.$3" "$4" 2>/dev/null) || return 1
  e2e_gvariant_raw "$reply"
}

# e2e_gvariant_raw REPLY: the first string of a gdbus reply, unquoted but still
# escaped as gdbus prints it: "(<'a\\nb'>,)" gives a\\nb (one line, always).
e2e_gvariant_raw() {
  local s=$1
  s=${s#\(}
  s=${s#<}
  case $s in
  \'*) s=${s#\'} && s=${s%\'*} ;;
  \"*) s=${s#\"} && s=${s%\"*} ;;
  *) return 1 ;;
  esac
  printf '%s\n' "$s"
}

# e2e_unescape TEXT: undoes gdbus' escapes (\\, \n, \', \uXXXX, ...).
e2e_unescape() {
  local s=$1
  s=${s//\\\'/\'}
  s=${s//\\\"/\"}
  printf '%b\n' "$s"
}

# e2e_gvariant_string REPLY: the first string of a gdbus reply as plain text.
e2e_gvariant_string() {
  local raw
  raw=$(e2e_gvariant_raw "$1") || return 1
  e2e_unescape "$raw"
}

# e2e_atspi_children DEST PATH: "DEST PATH" of each child, one a line.
e2e_atspi_children() {
  # gdbus names the type of the first element only: "(':1.2', objectpath '/a'), (':1.2', '/b')"
  e2e_atspi "$1" "$2" Accessible.GetChildren | grep -oE "\('[^']+', (objectpath )?'[^']+'\)" |
    sed -E "s/^\('([^']+)', (objectpath )?'([^']+)'\)$/\1 \3/"
}

# e2e_atspi_role DEST PATH: the role's name ("alert", "push button", ...).
e2e_atspi_role() { e2e_gvariant_string "$(e2e_atspi "$1" "$2" Accessible.GetRoleName)"; }

# e2e_atspi_states DEST PATH: the two 32-bit words of the state set, "LOW HIGH".
e2e_atspi_states() {
  e2e_atspi "$1" "$2" Accessible.GetState | sed -nE 's/^\(\[(uint32 )?([0-9]+), (uint32 )?([0-9]+)\],\)$/\2 \4/p'
}

# e2e_atspi_has_state DEST PATH BIT: bit numbers of AT-SPI's state list
# (1 active, 8 enabled, 23 selected, 24 sensitive, 25 showing, 30 visible).
e2e_atspi_has_state() {
  local words
  words=$(e2e_atspi_states "$1" "$2") || return 1
  read -r low high <<<"$words"
  if (($3 < 32)); then (((low >> $3) & 1)); else (((high >> ($3 - 32)) & 1)); fi
}

# e2e_atspi_interfaces DEST PATH: the AT-SPI interfaces the object offers.
e2e_atspi_interfaces() { e2e_atspi "$1" "$2" Accessible.GetInterfaces | grep -oE "org\.a11y\.atspi\.[A-Za-z]+"; }

# e2e_atspi_text DEST PATH: what a text control shows (its text interface).
# Asked only of objects that offer the interface: Qt 6.4 crashes when asked
# for the text of an object without one.
e2e_atspi_text() {
  local reply count
  e2e_atspi_interfaces "$1" "$2" | grep -qx org.a11y.atspi.Text || return 1
  # Qt gives nothing for "to the end" (-1): ask for the exact length.
  count=$(gdbus call --address "$E2E_A11Y_ADDRESS" --dest "$1" --object-path "$2" \
    --method org.freedesktop.DBus.Properties.Get org.a11y.atspi.Text CharacterCount 2>/dev/null |
    sed -nE 's/^\(<([0-9]+)>,\)$/\1/p')
  [[ -n "$count" ]] || return 1
  reply=$(e2e_atspi "$1" "$2" Text.GetText 0 "$count") || return 1
  e2e_gvariant_raw "$reply"
}

# e2e_atspi_value DEST PATH: what a value field shows: its text, or else its
# description (a label has no text interface and publishes its text there).
e2e_atspi_value() {
  e2e_atspi_text "$1" "$2" || e2e_atspi_property "$1" "$2" Accessible Description
}

# e2e_atspi_do DEST PATH ACTION: performs the object's action of that name
# ("Press" on a button or page tab).
e2e_atspi_do() {
  local actions index
  actions=$(e2e_atspi "$1" "$2" Action.GetActions | grep -oE "\('[^']*', '" | sed -E "s/^\('([^']*)', '$/\1/")
  index=$(grep -nxF "$3" <<<"$actions" | cut -d: -f1)
  [[ -n "$index" ]] || return 1
  e2e_atspi "$1" "$2" Action.DoAction $((index - 1)) | grep -q true
}

# e2e_atspi_click DEST PATH: a real mouse click in the middle of the object.
e2e_atspi_click() {
  local extents x y w h
  extents=$(e2e_atspi "$1" "$2" Component.GetExtents 0 | sed -nE 's/^\(\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/p')
  [[ -n "$extents" ]] || return 1
  read -r x y w h <<<"$extents"
  # No --sync: it waits for a motion that never comes when the pointer is
  # already there. The server handles the move before the click all the same.
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# e2e_atspi_app PID [SECONDS]: the bus name under which the process appears on
# the accessibility bus (waiting for it to announce itself).
e2e_atspi_app() {
  local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT})) dest path owner
  while :; do
    while read -r dest path; do
      owner=$(gdbus call --address "$E2E_A11Y_ADDRESS" --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetConnectionUnixProcessID "$dest" 2>/dev/null |
        sed -nE 's/^\(uint32 ([0-9]+),\)$/\1/p')
      [[ "$owner" == "$1" ]] && { echo "$dest"; return 0; }
    done < <(e2e_atspi_children org.a11y.atspi.Registry /org/a11y/atspi/accessible/root)
    ((SECONDS >= deadline)) && return 1
    sleep 0.2
  done
}

# e2e_atspi_windows DEST: "PATH ROLE NAME" of each shown top-level window of the app.
e2e_atspi_windows() {
  local dest path
  while read -r dest path; do
    e2e_atspi_has_state "$dest" "$path" 25 || continue
    printf '%s %s %s\n' "$path" "$(e2e_atspi_role "$dest" "$path" | tr ' ' _)" \
      "$(e2e_atspi_property "$dest" "$path" Accessible Name)"
  done < <(e2e_atspi_children "$1" /org/a11y/atspi/accessible/root)
}

# e2e_atspi_walk DEST PATH: every shown object below PATH, depth first, one a
# line: PATH, ROLE, NAME, DESCRIPTION, ENABLED (0/1) separated by the unit
# separator \x1f (a tab would fold empty fields away in "read"), the texts
# escaped as gdbus prints them.
e2e_atspi_walk() {
  local dest=$1 child_dest child states low
  while read -r child_dest child; do
    states=$(e2e_atspi_states "$child_dest" "$child") || continue
    low=${states%% *}
    (((low >> 25) & 1)) || continue
    printf '%s\x1f%s\x1f%s\x1f%s\x1f%d\n' "$child" "$(e2e_atspi_role "$child_dest" "$child")" \
      "$(e2e_atspi_property "$child_dest" "$child" Accessible Name)" \
      "$(e2e_atspi_property "$child_dest" "$child" Accessible Description)" $(((low >> 8) & 1))
    e2e_atspi_walk "$child_dest" "$child"
  done < <(e2e_atspi_children "$dest" "$2")
}

# e2e_box_text PID CAPTION [SECONDS]: the text of the process's shown message
# box with that caption, read through the accessibility bus. The program may not
# have announced the box yet, so the read is retried until it gives a text.
e2e_box_text() {
  local deadline=$((SECONDS + ${3:-$E2E_TIMEOUT})) dest path role name text
  dest=$(e2e_atspi_app "$1" "${3:-$E2E_TIMEOUT}") || return 1
  while :; do
    while read -r path role name; do
      [[ "$name" == "$2" && ("$role" == alert* || "$role" == dialog) ]] || continue
      text=$(e2e_box_label "$dest" "$path")
      [[ -n "$text" ]] && { printf '%s\n' "$text"; return 0; }
    done < <(e2e_atspi_windows "$dest")
    ((SECONDS >= deadline)) && return 1
    sleep 0.2
  done
}

# e2e_box_label DEST PATH: the texts of the labels in a message box, in order.
e2e_box_label() {
  local line role name
  while IFS=$'\x1f' read -r _ role name _ _; do
    [[ "$role" == label && -n "$name" ]] && e2e_unescape "$name"
  done < <(e2e_atspi_walk "$1" "$2")
}

# e2e_process_windows PID: "ID TITLE X Y W H" of each shown window of the
# process, to compare a program's windows before and after something happened.
e2e_process_windows() {
  local id
  for id in $(e2e_windows '.'); do
    [[ "$(e2e_window_pid "$id")" == "$1" ]] || continue
    printf '%s "%s" %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" "$(e2e_geometry "$id")"
  done | sort
}

# e2e_show_page DEST TAB PAGE: turns to the page through its tab and waits
# until the page control shows it.
e2e_show_page() {
  e2e_atspi_do "$1" "$2" Press || return 1
  e2e_wait_for "$E2E_TIMEOUT" e2e_atspi_has_state "$1" "$3" 25
}

# e2e_page_values DEST WALK-FILE: "NAME=VALUE" of each value the shown page
# shows (WALK-FILE: what e2e_atspi_walk gave for the window), one a line: the value fields (labels named after the caption beside them,
# which comes first, publishing their value as the description) and the text views.
e2e_page_values() {
  local path role name description value
  local -A captions=()
  while IFS=$'\x1f' read -r path role name description _; do
    case $role in
    label)
      # a value field follows the caption it is named after
      [[ -n "${captions[$name]:-}" && -n "$description" ]] || { captions[$name]=1; continue; }
      value=$description
      ;;
    text) value=$(e2e_atspi_text "$1" "$path") ;;
    *) continue ;;
    esac
    printf '%s=%s\n' "$name" "$value"
  done <"$2"
}

# e2e_navigator WALK-FILE: the shown navigator's buttons and their states,
# "First=disabled Prior=disabled Next=enabled Last=enabled".
e2e_navigator() {
  awk -F'\x1f' '$2 == "push button" && $3 ~ /^(First|Prior|Next|Last)$/ {
    printf "%s%s=%s", sep, $3, ($5 ? "enabled" : "disabled"); sep = " " } END { print "" }' "$1"
}

# e2e_main_window_pages DEST WINDOW: "TAB<TAB>PAGE<TAB>CAPTION" for each page
# of the window's page control, in order: the paths of its tab and of the page.
e2e_main_window_pages() {
  local walk path role name dest caption
  walk=$(e2e_atspi_walk "$1" "$2")
  local stack
  stack=$(awk -F'\x1f' '$2 == "layered pane" { print $1; exit }' <<<"$walk")
  declare -A pages=()
  while read -r dest path; do
    pages[$(e2e_unescape "$(e2e_atspi_property "$dest" "$path" Accessible Name)")]=$path
  done < <([[ -n "$stack" ]] && e2e_atspi_children "$1" "$stack")
  while IFS=$'\x1f' read -r path role name _ _; do
    [[ "$role" == "page tab" ]] || continue
    caption=$(e2e_unescape "$name")
    printf '%s\t%s\t%s\n' "$path" "${pages[$caption]:-none}" "$caption"
  done <<<"$walk"
}

# --- notification area -------------------------------------------------------

# e2e_start_tray: a notification area (trayer, at the top right of the screen);
# sets E2E_TRAY_PID.
e2e_start_tray() {
  command -v trayer >/dev/null || e2e_skip "trayer is not installed"
  e2e_as_helper exec trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --transparent false --tint 0x404040 >>"$E2E_TMP/trayer.log" 2>&1 &
  E2E_TRAY_PID=$!
  E2E_PIDS+=("$E2E_TRAY_PID")
}

# e2e_stop_tray: ends the notification area started by e2e_start_tray.
e2e_stop_tray() {
  kill "$E2E_TRAY_PID" 2>/dev/null
  wait "$E2E_TRAY_PID" 2>/dev/null
}

# e2e_override_redirect ID: true for a window the window manager leaves alone
# (the toolkit's tray icon and pop-up menus).
e2e_override_redirect() { xwininfo -id "$1" -all 2>/dev/null | grep -q 'Override Redirect State: yes'; }

# e2e_in_tray_row ID: true for a window within the tray's row at the top of
# the screen (32 pixels high).
e2e_in_tray_row() {
  local geometry
  geometry=$(e2e_geometry "$1") || return 1
  read -r _ y _ h <<<"$geometry"
  ((y >= 0 && y + h <= 32))
}

# e2e_tray_icon PID: the id of the process's icon embedded in the notification
# area: a shown window of the process, left alone by the window manager, in
# the tray's row.
e2e_tray_icon() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    e2e_override_redirect "$id" && e2e_in_tray_row "$id" || continue
    echo "$id"
    return 0
  done
  return 1
}

# e2e_popup_menus PID: the ids of the process's shown pop-up menus, one a
# line; fails when there is none. (A menu hangs below the tray's row.)
e2e_popup_menus() {
  local id found=1
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    e2e_override_redirect "$id" && ! e2e_in_tray_row "$id" || continue
    echo "$id"
    found=0
  done
  return $found
}

# e2e_tray_menu PID ICON KEY...: presses the right button on the tray icon,
# checks that the menu is open before the button is released, then chooses
# with KEYs. Two presses close together in time and place make a double
# click, which opens nothing: successive presses alternate between two spots.
E2E_TRAY_SPOT=4
e2e_tray_menu() {
  local pid=$1 icon=$2
  shift 2
  E2E_TRAY_SPOT=$((E2E_TRAY_SPOT == 4 ? 16 : 4))
  xdotool mousemove --window "$icon" "$E2E_TRAY_SPOT" "$E2E_TRAY_SPOT" mousedown 3
  e2e_wait_for "$E2E_TIMEOUT" e2e_popup_menus "$pid" || e2e_fail "no menu on the right button's press"
  xdotool mouseup 3
  e2e_popup_menus "$pid" >/dev/null || e2e_fail "the menu closed when the right button was released"
  xdotool key "$@"
  e2e_wait_for "$E2E_TIMEOUT" eval '! e2e_popup_menus "$pid"' || e2e_fail "the menu stays open after a choice ($*)"
}

# e2e_tray_click ICON: a left click on the tray icon (at the spot the last
# press did not use).
e2e_tray_click() {
  E2E_TRAY_SPOT=$((E2E_TRAY_SPOT == 4 ? 16 : 4))
  xdotool mousemove --window "$1" "$E2E_TRAY_SPOT" "$E2E_TRAY_SPOT" click 1
}

# e2e_start_demo_server: the retailer's servers for one test: the demo server
# on a free port of 127.0.0.1 with the demo photos, its requests logged in
# $E2E_SERVER_LOG, and every *.example host mapped to it for the web engine.
e2e_start_demo_server() {
  E2E_SERVER_LOG="$E2E_TMP/server.log"
  "$E2E_BUILD/bin/brovix-demo-server" --port 0 --photos "$E2E_BUILD/demo/photos" --log "$E2E_SERVER_LOG" \
    >"$E2E_TMP/server.port" 2>"$E2E_TMP/brovix-server.log" &
  E2E_PIDS+=("$!")
  e2e_wait_for "$E2E_TIMEOUT" test -s "$E2E_TMP/server.port" || e2e_fail "the demo server did not start"
  E2E_SERVER_PORT=$(head -n 1 "$E2E_TMP/server.port")
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --host-resolver-rules=\"MAP *.example 127.0.0.1:$E2E_SERVER_PORT\""
}

# e2e_control DEST NAME: the path of the first shown control named NAME.
e2e_control() {
  e2e_atspi_walk "$1" /org/a11y/atspi/accessible/root | awk -F'\x1f' -v name="$2" '$3 == name { print $1; exit }'
}

# e2e_window_control DEST TITLE NAME: the path of the first shown control
# named NAME in the shown window with that title.
e2e_window_control() {
  local path _role name
  e2e_atspi_windows "$1" | while read -r path _role name; do
    [[ "$(e2e_unescape "$name")" == "$2" ]] || continue
    e2e_atspi_walk "$1" "$path" | awk -F'\x1f' -v name="$3" '$3 == name { print $1; exit }'
    break
  done
}

# e2e_click_control DEST NAME: a real click on the first shown control named NAME.
e2e_click_control() {
  local path
  path=$(e2e_control "$1" "$2")
  [[ -n "$path" ]] || e2e_fail "no shown control named \"$2\""
  e2e_atspi_click "$1" "$path" || e2e_fail "could not click \"$2\""
}

# --- a private PostgreSQL server ----------------------------------------------

# e2e_start_postgres: a private server (scripts/private_postgres.sh) in
# $E2E_TMP/pg, listening on a Unix socket there (E2E_PG_SOCKET, port 5432); it
# ends with the test's other processes. E2E_PSQL: psql on that server.
e2e_start_postgres() {
  private_postgres_start "$E2E_TMP/pg" 2>"$E2E_TMP/pg.why" || e2e_fail "$(cat "$E2E_TMP/pg.why")"
  E2E_PIDS+=("$PRIVATE_PG_PID")
  E2E_PG_SOCKET=$E2E_TMP/pg
  E2E_PSQL=("${PRIVATE_PSQL[@]}")
}
