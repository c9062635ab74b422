#!/usr/bin/env bash
# A notification area on D-Bus that starts after the program, as a panel
# that loses the race at log-in: once a StatusNotifierWatcher and then a host
# appear, the program's item is registered within a few seconds, titled
# "Brovix", without a tooltip, its menu holding the tray menu's entries; and
# registered again when the panel restarts.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
# start_area LOG: a watcher and then a host, the host's output in LOG; sets
# AREA_PIDS.
start_area() {
  e2e_as_helper exec status-notifier-watcher >>"$E2E_TMP/watcher.log" 2>&1 &
  AREA_PIDS=("$!")
  e2e_wait_for "$E2E_TIMEOUT" gdbus introspect --session --dest org.kde.StatusNotifierWatcher \
    --object-path /StatusNotifierWatcher || e2e_fail "the StatusNotifierWatcher did not start"
  "$E2E_BUILD/bin/e2e-sni-host" >"$1" 2>&1 &
  AREA_PIDS+=("$!")
  E2E_PIDS+=("${AREA_PIDS[@]}")
  e2e_wait_for 5 grep -q '^menu ' "$1" || e2e_fail "no item reached the host within 5 s: $(cat "$1")"
}
command -v status-notifier-watcher >/dev/null || e2e_skip "status-notifier-watcher is not installed"
e2e_install_catalog

e2e_start
pid=$E2E_PID
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid" >/dev/null || e2e_fail "no main window"

host_log="$E2E_TMP/host.log"
start_area "$host_log"

e2e_expect "items" 1 "$(grep -c '^item ' "$host_log")"
e2e_expect "the item's title" "title Brovix" "$(grep '^title' "$host_log")"
e2e_expect "the item's tooltip" "tooltip " "$(grep '^tooltip' "$host_log")"
departments="Computers|Bed And Bath|Clothes|Gift And Toys|Home Appliance|Houseware|Jewellry And Watch|Luggage|Health|Sport|Top 10 Products|Worldstock"
e2e_expect "the item's menu" "menu S_how|Hi_de Me!|Tesk[$departments]|E_xit" "$(grep '^menu' "$host_log")"

# The panel restarts: the item is registered with the new watcher again.
kill "${AREA_PIDS[@]}"
wait "${AREA_PIDS[@]}" 2>/dev/null
e2e_wait_for "$E2E_TIMEOUT" eval '! gdbus introspect --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher' ||
  e2e_fail "the StatusNotifierWatcher did not end"
start_area "$E2E_TMP/host2.log"
e2e_expect "items after a restart" 1 "$(grep -c '^item ' "$E2E_TMP/host2.log")"
e2e_expect "the item's title after a restart" "title Brovix" "$(grep '^title' "$E2E_TMP/host2.log")"
e2e_pass
