#!/usr/bin/env bash
# The keyboard alone, on the demo catalog: Alt+Home, Alt+PgUp/Alt+Left,
# Alt+PgDown/Alt+Right and Alt+End step the shown page's record as its
# navigator's buttons do (the record moves, then its photo is asked for; a
# key of a disabled button does nothing), wherever the focus is; Ctrl+Tab,
# Ctrl+PgDown, Ctrl+Shift+Tab and Ctrl+PgUp turn the pages round; in a brand
# window the same keys step its record, and Esc hides it and the search
# window. The window manager lets every one of these keys through.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_install_catalog
e2e_start_demo_server
server_log=$E2E_SERVER_LOG

# SKU and short name of every Computers row, in table order (records end in
# \x1e: a description may hold line ends).
mapfile -t rows < <(mdb-export -H -Q -d $'\t' -R $'\x1e' "$E2E_DEMO_CATALOG" comp | tr $'\n\x1e' $' \n' | cut -f1,2)
((${#rows[@]} > 3)) || e2e_fail "could not read the demo catalog"
sku() { cut -f1 <<<"${rows[$1]}"; }
name() { cut -f2 <<<"${rows[$1]}"; }
last=$((${#rows[@]} - 1))
photo_of() { echo "/f/102/3117/8h/www.retailer.example/images/products/T$1.jpg"; }
requests() { cat "$server_log" 2>/dev/null; }

e2e_start
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$E2E_PID") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$E2E_PID") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
[[ -n "$window" ]] || e2e_fail "no main window on the accessibility bus"
e2e_main_window_pages "$dest" "$window" >"$E2E_TMP/pages"
mapfile -t page_paths < <(cut -f2 "$E2E_TMP/pages")
mapfile -t page_names < <(cut -f3 "$E2E_TMP/pages")
# The Computers page's name field: the second control named "Product Name".
name_field=$(e2e_atspi_walk "$dest" "${page_paths[0]}" | awk -F'\x1f' '$3 == "Product Name" { if (seen++) { print $1; exit } }')
[[ -n "$name_field" ]] || e2e_fail "no name field on the Computers page"
shown_name() { e2e_unescape "$(e2e_atspi_property "$dest" "$name_field" Accessible Description)"; }

# press KEY...: keys to the window that has the focus (e2e_key gave it the
# focus and waited for the program to take it; once is enough per window).
press() { xdotool key --clearmodifiers "$@"; }

# The focus away from the page: on the Search button, then one Tab further.
e2e_key "$main" Tab

# step KEY ROW LOADS: presses KEY; then the page shows ROW and the server has
# had LOADS photo requests, the last for ROW's photo.
step() {
  press "$1"
  e2e_wait_for "$E2E_TIMEOUT" bash -c "[[ \$(wc -l <'$server_log' 2>/dev/null || echo 0) -ge $3 ]]" ||
    e2e_fail "$1: $3 photo requests expected, saw $(requests | wc -l)"
  e2e_expect "photo requests after $1" "$3" "$(requests | wc -l)"
  (($3 == 0)) || e2e_expect "photo asked for after $1" "$(photo_of "$(sku "$2")")" "$(requests | tail -n 1)"
  e2e_expect "record after $1" "$(name "$2")" "$(shown_name)"
}
step alt+Prior 0 0 # Prior is disabled on the first record
step alt+Home 0 0
step alt+End "$last" 1
step alt+Right "$last" 1 # at the end after Last: Next is disabled
step alt+Home 0 2
step alt+Right 1 3
step alt+Next 2 4
step alt+Left 1 5
step alt+Prior 0 6

# Pages: round the ends, from where the focus is.
showing() { e2e_atspi_has_state "$dest" "${page_paths[$1]}" 25; }
turn() { # KEY PAGE-INDEX
  press "$1"
  e2e_wait_for "$E2E_TIMEOUT" showing "$2" || e2e_fail "$1 did not turn to ${page_names[$2]}"
}
turn ctrl+Tab 1
turn ctrl+Next 2
turn ctrl+shift+Tab 1
turn ctrl+Prior 0
turn ctrl+Prior 11
turn ctrl+Tab 0
e2e_expect "photo requests after turning pages" 6 "$(requests | wc -l)"

# A brand window: its own record, from the keyboard; Esc hides it.
mapfile -t fujitsu < <(mdb-export -H -Q -d $'\t' -R $'\x1e' "$E2E_DEMO_CATALOG" fujitsu | tr $'\n\x1e' $' \n' | head -n 2)
fujitsu_photo=$(awk -F'\t' '{ print $NF }' <<<"${fujitsu[1]}" | sed -E 's|^https?://[^/]+||')
button=$(e2e_atspi_walk "$dest" "$window" | awk -F'\x1f' '$3 == "Fujitsu Product" && $2 == "push button" { print $1; exit }')
e2e_atspi_do "$dest" "$button" Press || e2e_fail "could not press Fujitsu Product"
brand=$(e2e_window '^Fujitsu Product$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "no Fujitsu window"
e2e_key "$brand" alt+Right
e2e_wait_for "$E2E_TIMEOUT" grep -qxF "$fujitsu_photo" "$server_log" || e2e_fail "Alt+Right in the brand window loaded no photo"
e2e_expect "requests after the brand window's key" 7 "$(requests | wc -l)"
e2e_key "$brand" Escape
e2e_wait_hidden "$brand" || e2e_fail "Esc did not hide the brand window"
e2e_running "$E2E_PID" || e2e_fail "Esc in a brand window ended the program"

# The search window: Alt+S, a keyword, Enter; Esc hides it.
e2e_key "$main" alt+s
prompt=$(e2e_window '^Your Search$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "Alt+S opened no prompt"
e2e_key "$prompt" Return
e2e_wait_hidden "$prompt" || e2e_fail "the prompt stays after Enter"
search=$(e2e_window '^Search Query$' "$E2E_TIMEOUT" "$E2E_PID") || e2e_fail "no search window"
e2e_wait_for "$E2E_TIMEOUT" grep -q "PAGE=SEARCH" "$server_log" || e2e_fail "the search was not asked for"
e2e_key "$search" Escape
e2e_wait_hidden "$search" || e2e_fail "Esc did not hide the search window"
e2e_running "$E2E_PID" || e2e_fail "Esc in the search window ended the program"
e2e_pass
