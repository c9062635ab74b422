#!/usr/bin/env bash
# The data source "MS Access Database" names the PostgreSQL driver: Brovix
# starts on the demo feeds loaded into a PostgreSQL server with
# `brovix-catalog sql`, with no catalog file anywhere, and shows the first
# product of the Computers page with no error box.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_postgres
"${E2E_PSQL[@]}" -U postgres -c "CREATE ROLE admin LOGIN PASSWORD 'dumelo58'" \
  -c "CREATE DATABASE catalogdb OWNER admin" || e2e_fail "could not make the catalog's role and database"
"$E2E_BUILD/bin/brovix-catalog" sql --dialect postgresql "$E2E_BUILD/demo/csv" >"$E2E_TMP/catalog.sql" ||
  e2e_fail "brovix-catalog sql failed"
PGPASSWORD=dumelo58 "${E2E_PSQL[@]}" -U admin -d catalogdb <"$E2E_TMP/catalog.sql" ||
  e2e_fail "could not load the demo feeds"
printf '[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=%s\nPort=5432\nDatabase=catalogdb\n' \
  "$E2E_PG_SOCKET" >"$ODBCINI"

e2e_start
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") ||
  e2e_fail "no main window; error boxes on screen: $(e2e_windows '^Brovix$' | wc -l)"
e2e_expect "error boxes" 0 "$(e2e_windows '^Brovix$' | wc -l)"

dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
window=$(e2e_atspi_windows "$dest" | awk '$3 == "Brovix" && $4 == "V.1.1" { print $1 }')
e2e_main_window_pages "$dest" "$window" >"$E2E_TMP/pages"
IFS=$'\t' read -r tab page caption <"$E2E_TMP/pages"
e2e_expect "first page" Computers "$caption"
e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not show the Computers page"
e2e_atspi_walk "$dest" "$page" >"$E2E_TMP/page"
e2e_page_values "$dest" "$E2E_TMP/page" >"$E2E_TMP/values"
e2e_log "values: $(tr '\n' '|' <"$E2E_TMP/values")"
# The first row of comp.csv, prices in their display form.
for value in "Norvane UltraBook 13 Pro" Norvane Laptops 2202.99 1762.99; do
  grep -qxE "[^=]*=\\\$?$value" "$E2E_TMP/values" || e2e_fail "\"$value\" is not shown on the Computers page"
done
e2e_expect "navigator" "First=disabled Prior=disabled Next=enabled Last=enabled" "$(e2e_navigator "$E2E_TMP/page")"
e2e_screenshot "$main" postgresql >/dev/null
e2e_expect "error boxes" 0 "$(e2e_windows '^Brovix$' | wc -l)"
e2e_pass
