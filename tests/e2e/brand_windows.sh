#!/usr/bin/env bash
# The brand buttons and the five brand windows on the demo catalog: each
# button shows its window centred, at its size and above the main window
# (_NET_WM_STATE_ABOVE and the stacking order, also after the main window is
# activated); a second press only raises it; a window moved, closed with its
# close box and shown again comes back where it was, with its record, photo
# and link target; its link hands the stored addresses on unchanged.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

e2e_start_demo_server
server_log=$E2E_SERVER_LOG
port=$E2E_SERVER_PORT

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
e2e_expect "brand windows shown at start" "" "$(e2e_windows '^(Paul Frederick Woman Clothes Product|Carbarella Products|Fujitsu Product|Dell Product|Toshiba Products)$')"

# atspi_window TITLE: the accessibility path of the shown window with that title.
atspi_window() {
  e2e_atspi_windows "$dest" | while read -r path _ name; do
    [[ "$(e2e_unescape "$name")" == "$1" ]] && { echo "$path"; break; }
  done
}
# control ROOT NAME [ROLE]: the path of the first shown control named NAME below ROOT.
control() {
  e2e_atspi_walk "$dest" "$1" | awk -F'\x1f' -v name="$2" -v role="${3:-}" \
    '$3 == name && (role == "" || $2 == role) { print $1; exit }'
}
main_path=$(atspi_window "Brovix V.1.1")
[[ -n "$main_path" ]] || e2e_fail "no main window on the accessibility bus"
press_button() {
  local path
  path=$(control "$main_path" "$1" "push button")
  [[ -n "$path" ]] || e2e_fail "no shown button \"$1\""
  e2e_atspi_do "$dest" "$path" Press || e2e_fail "could not press \"$1\""
}
# stacked_above UPPER LOWER: UPPER comes after LOWER in the window manager's stacking order.
stacked_above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+' | while read -r w; do echo $((w)); done)
  local upper lower
  upper=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
  lower=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
  [[ -n "$upper" && -n "$lower" ]] && ((upper > lower))
}
# values PATH: what the window's value fields and text boxes show, one a line.
values() {
  e2e_atspi_walk "$dest" "$1" >"$E2E_TMP/walk"
  e2e_page_values "$dest" "$E2E_TMP/walk"
}

# client TITLE: waits for the window manager's client window with that title
# and prints its id.
client() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) id clients
  while :; do
    clients=$(xprop -root _NET_CLIENT_LIST | grep -oE '0x[0-9a-f]+' | while read -r w; do echo $((w)); done)
    for id in $(e2e_windows "^$1\$"); do
      grep -qx "$id" <<<"$clients" && { echo "$id"; return 0; }
    done
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# Each button shows its window centred, at its size, above the main window.
declare -A window_of size_of
check_brand() { # BUTTON TITLE SIZE
  press_button "$1"
  local id
  id=$(client "$2") || e2e_fail "\"$1\" showed no window \"$2\""
  window_of[$2]=$id
  read -r _ _ w h < <(e2e_geometry "$id")
  e2e_expect "client size of \"$2\"" "$3" "${w}x$h"
  e2e_expect_centred "\"$2\"" "$id"
  xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || e2e_fail "\"$2\" is not kept above: $(xprop -id "$id" _NET_WM_STATE)"
  e2e_wait_for 5 stacked_above "$id" "$main" || e2e_fail "\"$2\" is stacked below the main window"
  e2e_screenshot "$id" "$2" >/dev/null
  e2e_close_box "$id" || e2e_fail "the close box did not hide \"$2\""
}
check_brand "Fujitsu Product" "Fujitsu Product" 620x259
check_brand "Dell Product" "Dell Product" 618x262
check_brand "Toshiba Product" "Toshiba Products" 617x265
clothes=$(e2e_main_window_pages "$dest" "$main_path" | awk -F'\t' '$3 == "Clothes"')
IFS=$'\t' read -r tab page _ <<<"$clothes"
e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not turn to the Clothes page"
check_brand "Paul Frederick Products" "Paul Frederick Woman Clothes Product" 617x257
check_brand "Carbarella Products" "Carbarella Products" 618x256

# Carbarella: the link hands the first record's stored addresses on as they are.
# (records end in \x1e: a description may hold line ends)
mapfile -t first < <(mdb-export -H -Q -d $'\t' -R $'\x1e' "$E2E_DEMO_CATALOG" carbarela | tr $'\n\x1e' $' \n' |
  head -n 2 | awk -F'\t' '{ print $(NF-1) "\t" $NF }')
IFS=$'\t' read -r link1 photo1 <<<"${first[0]}"
IFS=$'\t' read -r _ photo2 <<<"${first[1]}"
press_button "Carbarella Products"
carba=$(client "Carbarella Products") || e2e_fail "Carbarella Products did not show again"
carba_path=$(atspi_window "Carbarella Products")
link=$(control "$carba_path" "Click here for more info...")
[[ -n "$link" ]] || e2e_fail "no more-info link on Carbarella Products"
e2e_atspi_click "$dest" "$link" || e2e_fail "could not click the link"
e2e_wait_for "$E2E_TIMEOUT" test -s "$E2E_XDG_OPEN_LOG" || e2e_fail "the link opened nothing"
e2e_expect "what the link opened" "$link1" "$(cat "$E2E_XDG_OPEN_LOG")"
photo_path() { sed -E 's|^https?://[^/]+||' <<<"$1"; }
e2e_wait_for 30 grep -qxF "$(photo_path "$photo1")" "$server_log" || e2e_fail "the photo $photo1 was not asked for"
e2e_atspi_click "$dest" "$(control "$carba_path" Next)" || e2e_fail "could not click Next"
e2e_wait_for 30 grep -qxF "$(photo_path "$photo2")" "$server_log" || e2e_fail "Next did not load $photo2"
before=$(values "$carba_path")
carba=$(client "Carbarella Products") || e2e_fail "Carbarella Products is gone"

# The main window activated: the brand window stays above it.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
e2e_wait_for 5 e2e_window_active "$main" || e2e_fail "the main window did not become active"
stacked_above "$carba" "$main" || e2e_fail "the main window came above Carbarella Products"

# A second press only raises: same window, place, record.
geometry=$(e2e_geometry "$carba")
press_button "Carbarella Products"
e2e_wait_for 5 stacked_above "$carba" "$main" || e2e_fail "Carbarella Products not above after the second press"
e2e_expect "window of Carbarella Products" "$carba" "$(client "Carbarella Products")"
e2e_expect "place after the second press" "$geometry" "$(e2e_geometry "$carba")"
e2e_expect "values after the second press" "$before" "$(values "$carba_path")"

# Moved, closed and shown again: where it was, as it was; nothing reloaded.
xdotool windowmove "$carba" 40 50
e2e_wait_for 5 bash -c "[[ \"\$(xwininfo -id $carba | awk '/Absolute upper-left X:/ { print \$NF }')\" != \"${geometry%% *}\" ]]" ||
  e2e_fail "the window did not move"
moved=$(e2e_geometry "$carba")
requests=$(wc -l <"$server_log")
e2e_close_box "$carba" || e2e_fail "the close box did not hide Carbarella Products"
e2e_running "$pid" || e2e_fail "closing a brand window ended the program"
press_button "Carbarella Products"
# The same X window comes back: a window keeps its native window for life.
e2e_expect "window after close and show" "$carba" "$(client "Carbarella Products")"
e2e_wait_for 5 stacked_above "$carba" "$main" || e2e_fail "Carbarella Products came back below the main window"
e2e_wait_for 5 bash -c "[[ \"\$(xwininfo -id $carba | awk '/Absolute upper-left X:/ { print \$NF }')\" == \"${moved%% *}\" ]]"
e2e_expect "place after close and show" "$moved" "$(e2e_geometry "$carba")"
carba_path=$(atspi_window "Carbarella Products")
e2e_expect "values after close and show" "$before" "$(values "$carba_path")"
e2e_expect "photo requests after close and show" "$requests" "$(wc -l <"$server_log")"
e2e_expect "what was opened" "$link1" "$(cat "$E2E_XDG_OPEN_LOG")"
e2e_screenshot root brands-and-main >/dev/null
e2e_pass
