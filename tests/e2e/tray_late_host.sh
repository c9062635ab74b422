#!/usr/bin/env bash
# A notification area on D-Bus that starts after the program, as a panel
# that loses the race at log-in: once a StatusNotifierWatcher and then a host
# appear, the program's item is registered within a few seconds, titled
# "Brovix", without a tooltip, its menu holding the tray menu's entries.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
command -v status-notifier-watcher >/dev/null || e2e_skip "status-notifier-watcher is not installed"
e2e_install_catalog

e2e_start
pid=$E2E_PID
e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid" >/dev/null || e2e_fail "no main window"

e2e_as_helper status-notifier-watcher >"$E2E_TMP/watcher.log" 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for "$E2E_TIMEOUT" gdbus introspect --session --dest org.kde.StatusNotifierWatcher \
  --object-path /StatusNotifierWatcher || e2e_fail "the StatusNotifierWatcher did not start"
host_log="$E2E_TMP/host.log"
"$E2E_BUILD/bin/e2e-sni-host" >"$host_log" 2>&1 &
E2E_PIDS+=("$!")
e2e_wait_for 5 grep -q '^menu ' "$host_log" || e2e_fail "no item reached the host within 5 s: $(cat "$host_log")"

e2e_expect "items" 1 "$(grep -c '^item ' "$host_log")"
e2e_expect "the item's title" "title Brovix" "$(grep '^title' "$host_log")"
e2e_expect "the item's tooltip" "tooltip " "$(grep '^tooltip' "$host_log")"
departments="Computers|Bed And Bath|Clothes|Gift And Toys|Home Appliance|Houseware|Jewellry And Watch|Luggage|Health|Sport|Top 10 Products|Worldstock"
e2e_expect "the item's menu" "menu S_how|Hi_de Me!|Tesk[$departments]|E_xit" "$(grep '^menu' "$host_log")"
e2e_pass
