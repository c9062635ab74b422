#!/usr/bin/env bash
# Start-up time of Brovix, from process start to the main window shown, on the
# demo catalog and on a synthetic catalog of 17 tables x ROWS rows, against the
# floor of mdb-export reading the same seventeen tables in the same run.
# Usage: bench/startup/bench-startup.sh BUILD_DIR [ROWS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rows=${2:-20000}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/xsession.sh"

source "$root/bench/startup/private_home.sh"
trap 'xsession_stop; rm -rf "$work"' EXIT

"$build/bin/brovix-demo" synth "$work/synth" "$rows"
"$build/bin/brovix-catalog" build --password dumelo58 "$work/synth.mdb" "$work/synth" >/dev/null
xsession_start

now() { date +%s.%N; }

# Seconds from start until the main window is mapped; the program is then closed.
startup() {
  # The catalog where the program reads it and its data source, as a user sets them up.
  "$build/bin/brovix-catalog" install --force "$1" >/dev/null
  local start end id pid
  start=$(now)
  "$build/bin/brovix" >/dev/null 2>&1 &
  pid=$!
  id=$(xsession_window '^Brovix V\.1\.1$' 600)
  end=$(now)
  xsession_close "$id"
  wait "$pid" || true
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# Seconds mdb-export takes for all seventeen tables.
export_floor() {
  local start end table
  start=$(now)
  for table in $(mdb-tables -1 "$1"); do mdb-export "$1" "$table" >/dev/null; done
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

best() { sort -n | head -n 1; }

for name in demo synth; do
  file="$build/demo/tesk.mdb"
  [[ $name == synth ]] && file="$work/synth.mdb"
  s=$(for _ in 1 2 3; do startup "$file"; done | best)
  f=$(for _ in 1 2 3; do export_floor "$file"; done | best)
  printf '%-6s start-up %6.3f s   mdb-export floor %6.3f s   ratio %.2fx\n' "$name" "$s" "$f" "$(awk -v a="$s" -v b="$f" 'BEGIN { print a / b }')"
done
