#!/usr/bin/env bash
# The Computers page's more-info link and record navigator against the real
# program and the demo catalog: a click hands the first record's product
# link to the (recording) xdg-open and loads that record's photo from the
# local demo server; the photo shows; the navigator loads the next photo and
# opens nothing; switching pages neither reloads nor clears the photo.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog

# The retailer's servers: the demo server on 127.0.0.1, every *.example host
# mapped to it for the web engine only.
e2e_start_demo_server
server_log=$E2E_SERVER_LOG
port=$E2E_SERVER_PORT

# The first three SKUs of the Computers table, in table order.
mapfile -t skus < <(mdb-export -H -Q "$E2E_DEMO_CATALOG" comp | head -n 3 | cut -d, -f1)
((${#skus[@]} == 3)) || e2e_fail "could not read the demo catalog's SKUs"
link_of() { echo "http://track.affiliate.example/fs-bin/statform?id=Mz7q*Rb2nX4&offerid=52439&bnid=889&subid=0&OSSKU=$1"; }
photo_of() { echo "/f/102/3117/8h/www.retailer.example/images/products/T$1.jpg"; }

e2e_start
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$E2E_PID") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$E2E_PID") || e2e_fail "the program is not on the accessibility bus"

control() { e2e_control "$dest" "$1"; }
click_control() { e2e_click_control "$dest" "$1"; }
# photo_area_colours SHOT: the number of colours in the middle of the photo view.
photo_area_colours() {
  local shot extents x y w h
  shot=$(e2e_screenshot root "$1") || return 1
  extents=$(e2e_atspi "$dest" "$photo_view" Component.GetExtents 0 |
    sed -nE 's/^\(\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\),\)$/\1 \2 \3 \4/p')
  read -r x y w h <<<"$extents"
  convert "$shot" -crop "$((w - 20))x$((h - 20))+$((x + 10))+$((y + 10))" -format %k info:
}
requests() { cat "$server_log" 2>/dev/null; }
opened() { cat "$E2E_XDG_OPEN_LOG" 2>/dev/null; }

e2e_expect "requests before any click" "" "$(requests)"

click_control "Click here for more info......"
e2e_wait_for "$E2E_TIMEOUT" test -s "$E2E_XDG_OPEN_LOG" || e2e_fail "the link opened nothing"
e2e_expect "what the link opened" "$(link_of "${skus[0]}")" "$(opened)"
e2e_wait_for 30 grep -qxF "$(photo_of "${skus[0]}")" "$server_log" || e2e_fail "the photo was not asked for"
e2e_expect "requests after the click" "$(photo_of "${skus[0]}")" "$(requests)"

# The photo shows: the photo view (the second control named "Photos :",
# after its heading) is no longer plain white.
photo_view=$(e2e_atspi_walk "$dest" /org/a11y/atspi/accessible/root |
  awk -F'\x1f' '$3 == "Photos :" && $2 != "label" { print $1; exit }')
[[ -n "$photo_view" ]] || e2e_fail "no photo view"
deadline=$((SECONDS + 30))
until colours=$(photo_area_colours photo-1) && ((colours > 20)); do
  ((SECONDS >= deadline)) && e2e_fail "the photo did not show (${colours:-?} colours in the photo area)"
  sleep 0.5
done

click_control "Next"
e2e_wait_for 30 grep -qxF "$(photo_of "${skus[1]}")" "$server_log" || e2e_fail "Next did not load the next photo"

# To Bed And Bath and back, then Next again: the only requests are the three
# photos, and the link opened only once.
click_control "Bed And Bath"
click_control "Computers"
click_control "Next"
e2e_wait_for 30 grep -qxF "$(photo_of "${skus[2]}")" "$server_log" || e2e_fail "the second Next loaded nothing"
e2e_expect "requests" "$(printf '%s\n' "$(photo_of "${skus[0]}")" "$(photo_of "${skus[1]}")" "$(photo_of "${skus[2]}")")" "$(requests)"
e2e_expect "what was opened" "$(link_of "${skus[0]}")" "$(opened)"

# Nothing of the pages was written to disk.
e2e_expect "files the web engine left" "" "$(find "$HOME" -path "$HOME/.odbc.ini" -prune -o -type f -print | grep -i webengine)"
e2e_pass
