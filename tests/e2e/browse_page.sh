#!/usr/bin/env bash
# Stepping through the Computers page of a three-row catalog shows the rows in
# order, and the navigator follows the at-beginning / at-end rules: reaching
# the last row by Next leaves Next and Last enabled, one more Next keeps the
# row and disables them.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
catalog="$E2E_TMP/catalog.mdb"
"$E2E_BUILD/bin/brovix-catalog" build --password dumelo58 "$catalog" "$E2E_DIR/catalog3" >/dev/null ||
  e2e_fail "could not write the test catalog"
e2e_install_catalog "$catalog"

# The rows of comp.csv: name, brand, category, MSRP, price, description.
rows=(
  ""
  "Alpha Book 11|Alnor|Laptops|1099.00|999.00|First of three"
  "Beta Tower 22|Betrix|Desktops|899.00|799.00|Second of three"
  "Gamma Slate 33|Gamlo|Tablets|499.00|449.00|Third of three"
)

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
e2e_main_window_pages "$dest" "$window" >"$E2E_TMP/pages"
IFS=$'\t' read -r tab page caption <"$E2E_TMP/pages"
e2e_expect "first page" Computers "$caption"
e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not show the Computers page"

e2e_atspi_walk "$dest" "$page" >"$E2E_TMP/page"
declare -A button=()
while IFS=$'\x1f' read -r path role name _ _; do
  [[ "$role" == "push button" && "$name" =~ ^(First|Prior|Next|Last)$ ]] && button[$name]=$path
done <"$E2E_TMP/page"
e2e_expect "navigator buttons" "First Last Next Prior" "$(printf '%s\n' "${!button[@]}" | sort | tr '\n' ' ' | sed 's/ $//')"

# The controls to watch, found once: each value field follows the caption
# it is named after; the description is the page's text view. Each check then
# reads only these, which keeps the accessibility bus traffic small.
declare -a value_path=()
declare -A seen=()
while IFS=$'\x1f' read -r path role name _ _; do
  [[ "$role" == label ]] || continue
  if [[ -n "${seen[$name]:-}" ]]; then value_path+=("$path"); else seen[$name]=1; fi
done <"$E2E_TMP/page"
description_path=$(awk -F'\x1f' '$2 == "text" { print $1; exit }' "$E2E_TMP/page")
e2e_expect "value fields on the page" 5 "${#value_path[@]}"

# values_now: the shown values, one a line.
values_now() {
  local path
  for path in "${value_path[@]}"; do
    printf '=%s\n' "$(e2e_atspi_property "$dest" "$path" Accessible Description)"
  done
  printf '=%s\n' "$(e2e_atspi_text "$dest" "$description_path")"
}

# navigator_now: "First=enabled Prior=disabled ..." from the buttons' states.
navigator_now() {
  local name states sep=""
  for name in First Prior Next Last; do
    states=$(e2e_atspi_states "$dest" "${button[$name]}") || return 1
    printf '%s%s=%s' "$sep" "$name" "$((((${states%% *}) >> 8) & 1 ? 1 : 0))"
    sep=" "
  done
  echo
}

step=0
# check ROW NAVIGATOR: the page shows row ROW and the navigator these states.
check() {
  ((step += 1))
  local seen expected value
  seen=$(values_now)
  e2e_screenshot "$main" "step-$step" >/dev/null
  IFS='|' read -r -a expected <<<"${rows[$1]}"
  for value in "${expected[@]}"; do
    grep -qxF "=$value" <<<"$seen" ||
      e2e_fail "step $step: expected row $1 (\"$value\" among the values); the page shows: $(tr '\n' ';' <<<"$seen")"
  done
  e2e_expect "step $step: navigator" "$2" "$(navigator_now | sed 's/=1/=enabled/g; s/=0/=disabled/g')"
}

# press BUTTON: a real click on the navigator button.
press() {
  e2e_atspi_click "$dest" "${button[$1]}" || e2e_fail "could not click $1"
}

at_first="First=disabled Prior=disabled Next=enabled Last=enabled"
between="First=enabled Prior=enabled Next=enabled Last=enabled"
at_last="First=enabled Prior=enabled Next=disabled Last=disabled"

# The page updates on the click itself; the accessibility bus may lag a
# moment behind, so each check waits for the expected navigator states first.
navigator_is() {
  [[ "$(navigator_now | sed 's/=1/=enabled/g; s/=0/=disabled/g')" == "$1" ]]
}
step_to() {
  e2e_wait_for "$E2E_TIMEOUT" navigator_is "$2"
  check "$1" "$2"
}

check 1 "$at_first"
press Next && step_to 2 "$between"
press Next && step_to 3 "$between"
press Next && step_to 3 "$at_last"
press Prior && step_to 2 "$between"
press First && step_to 1 "$at_first"
press Last && step_to 3 "$at_last"
e2e_pass
