#!/usr/bin/env bash
# The catalog on a PostgreSQL server two sites away: 17 tables x ROWS rows
# read through a proxy that holds every packet 20 ms each way (a 40 ms round
# trip), against the same through the proxy without delay, in the same run:
# brovix-catalog status and start-up to the main window; the round trips per
# data set the proxy saw; and start-up with a server that never answers.
# Usage: bench/startup/bench-remote.sh BUILD_DIR [ROWS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rows=${2:-20000}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/xsession.sh"
source "$root/scripts/private_postgres.sh"

source "$root/bench/startup/private_home.sh"
pids=()
cleanup() {
  xsession_stop
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private server on a Unix socket; the proxies reach it there.
private_postgres_start "$work/pg"
pids+=("$PRIVATE_PG_PID")
psql=("${PRIVATE_PSQL[@]}")
"${psql[@]}" -U postgres -c "CREATE ROLE admin LOGIN PASSWORD 'dumelo58'" -c "CREATE DATABASE catalogdb OWNER admin"
"$build/bin/brovix-demo" synth "$work/synth" "$rows"
"$build/bin/brovix-catalog" sql --dialect postgresql "$work/synth" |
  PGPASSWORD=dumelo58 "${psql[@]}" -U admin -d catalogdb >/dev/null
PGPASSWORD=dumelo58 "${psql[@]}" -U admin -d catalogdb -c "VACUUM ANALYZE"

proxy() {
  local name=$1
  shift
  "$build/bin/bench-delay-proxy" "$@" >"$work/$name.port" &
  pids+=("$!")
  xsession_wait 10 test -s "$work/$name.port"
}
proxy near --delay-ms 0 --to "unix:$work/pg/.s.PGSQL.5432" --log "$work/near.trips"
proxy far --delay-ms 20 --to "unix:$work/pg/.s.PGSQL.5432" --log "$work/far.trips"
proxy silent --silent
use() {
  printf '[MS Access Database]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%s\nDatabase=catalogdb\n' \
    "$(<"$work/$1.port")" >"$ODBCINI"
}

now() { date +%s.%N; }
best() { sort -n | head -n 1; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }

status_time() {
  local start
  start=$(now)
  "$build/bin/brovix-catalog" status >"$work/status.out" || { cat "$work/status.out" >&2; exit 1; }
  seconds "$start" "$(now)"
}

# Seconds from start until the main window is mapped, answering every error
# box at once (FIRST_BOX: when the first came); the program is then closed.
startup_time() {
  local start id pid
  start=$(now)
  first_box=
  "$build/bin/brovix" >/dev/null 2>&1 &
  pid=$!
  while :; do
    if xdotool search --onlyvisible --name '^Brovix$' key --window %1 Return 2>/dev/null; then
      [[ -n "$first_box" ]] || first_box=$(seconds "$start" "$(now)")
      continue
    fi
    id=$(xdotool search --onlyvisible --name '^Brovix V\.1\.1$' 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && break
  done
  seconds "$start" "$(now)"
  xsession_close "$id"
  wait "$pid" || true
}

xsession_start
for where in near far; do
  use "$where"
  status_time >/dev/null # warm both sides
  s=$(for _ in 1 2 3; do status_time; done | best)
  u=$(for _ in 1 2 3; do startup_time; done | best)
  printf -v "status_$where" '%s' "$s"
  printf -v "startup_$where" '%s' "$u"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'PostgreSQL, 17 x %s rows\n' "$rows"
printf 'status     loopback %6.3f s   40 ms round trip %6.3f s   ratio %sx\n' "$status_near" "$status_far" \
  "$(ratio "$status_far" "$status_near")"
printf 'start-up   loopback %6.3f s   40 ms round trip %6.3f s   ratio %sx\n' "$startup_near" "$startup_far" \
  "$(ratio "$startup_far" "$startup_near")"

# Round trips: one status through the far proxy, every connection counted
# once it has closed.
use far
# A kept connection closes five seconds after its last data set: the runs
# above must have closed theirs before the count starts, and this one after.
sleep 6
: >"$work/far.trips"
status_time >/dev/null
sleep 6
awk '{ trips += $1; connections += 1 }
     END { printf "round trips for 17 data sets: %d over %d connections (%.1f per data set)\n", trips, connections, trips / 17 }' \
  "$work/far.trips"

use silent
startup_time >"$work/silent.time"
printf 'silent server: main window after %s s (the first error box after %s s)\n' "$(<"$work/silent.time")" \
  "$first_box"
