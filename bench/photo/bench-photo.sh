#!/usr/bin/env bash
# Memory of the photo views and the search window, and the time from a link
# click to its photo painted. One run, on a private display with the demo
# catalog and the demo server on 127.0.0.1:
#   - PSS of the program's whole process tree (web engine processes included)
#     after start-up, after a photo on each of the 12 pages and in each of the
#     5 brand windows, and after one search as well, each against a bare Qt
#     Widgets window of 801 x 311 measured in the same run;
#   - bench-photo-paint: from a click on a more-info link to the photo painted.
# The program is driven through the accessibility bus, which is on for the
# bare window too. PSS shares a library's pages among every process that maps
# them; so that Qt programs of others on the machine do not lower the figures,
# both programs load private copies of their shared libraries (LD_LIBRARY_PATH,
# kept in BUILD_DIR/bench-photo-libs), as if nothing else ran.
# Usage: bench/photo/bench-photo.sh BUILD_DIR [PROGRAM_BUILD_DIR]
#   PROGRAM_BUILD_DIR: the build whose program is measured (another version's,
#   to compare); BUILD_DIR gives the tools and the floor.
set -u -o pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
e2e_setup "${1:?build directory}"
program_build=$(cd "${2:-$E2E_BUILD}" && pwd)
e2e_install_catalog
e2e_start_demo_server
server_log=$E2E_SERVER_LOG

# Private copies of every library the programs, the web engine module, its
# helper process and the toolkit's plugins need, the loader itself apart.
libs="$E2E_BUILD/bench-photo-libs"
mkdir -p "$libs"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
qt_libexec=$(qtpaths6 --query QT_INSTALL_LIBEXECS 2>/dev/null || echo /usr/lib/qt6/libexec)
for file in "$program_build/bin/brovix" "$program_build"/libexec/brovix/*.so "$E2E_BUILD/bin/bench-bare-window" \
  "$qt_libexec/QtWebEngineProcess" $(find "$qt_plugins" -name '*.so'); do
  ldd "$file" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
done | sort -u | while read -r lib; do
  case $lib in */ld-linux*) continue ;; esac
  [[ "$libs/$(basename "$lib")" -nt "$lib" ]] || cp -L "$lib" "$libs/$(basename "$lib")"
done
export LD_LIBRARY_PATH="$libs"

# tree PID: PID and all its descendants.
tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1"); do tree "$child"; done
}
# pss PID: the PSS of the process tree, in kB.
pss() {
  local total=0 p kb
  for p in $(tree "$1"); do
    kb=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null) && total=$((total + ${kb:-0}))
  done
  echo "$total"
}
# settled PID: the tree's PSS once it has stopped growing by more than 1% a
# second (at most 30 s), in kB.
settled() {
  local before after deadline=$((SECONDS + 30))
  after=$(pss "$1")
  while :; do
    sleep 1
    before=$after
    after=$(pss "$1")
    ((after * 100 <= before * 101 || SECONDS >= deadline)) && break
  done
  echo "$after"
}
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

# The floor.
e2e_start "$E2E_BUILD/bin/bench-bare-window"
e2e_window '^Bare window$' "$E2E_START_TIMEOUT" "$E2E_PID" >/dev/null || e2e_fail "no bare window"
floor=$(settled "$E2E_PID")
kill "$E2E_PID"

# The program.
e2e_start "$program_build/bin/brovix"
pid=$E2E_PID
main=$(e2e_window '^Brovix V\.1\.1$' "$E2E_START_TIMEOUT" "$pid") || e2e_fail "no main window"
dest=$(e2e_atspi_app "$pid") || e2e_fail "the program is not on the accessibility bus"
started=$(settled "$pid")

# window_path TITLE: the accessibility path of the shown window with that title.
window_path() {
  local path _role name
  e2e_atspi_windows "$dest" | while read -r path _role name; do
    [[ "$(e2e_unescape "$name")" == "$1" ]] && { echo "$path"; break; }
  done
}
main_path=$(window_path "Brovix V.1.1")
[[ -n "$main_path" ]] || e2e_fail "no main window on the accessibility bus"
# press ROOT NAME: presses the first shown push button named NAME below ROOT.
press() {
  local path
  path=$(e2e_atspi_walk "$dest" "$1" | awk -F'\x1f' -v name="$2" '$2 == "push button" && $3 == name { print $1; exit }')
  [[ -n "$path" ]] || e2e_fail "no shown button \"$2\""
  e2e_atspi_do "$dest" "$path" Press || e2e_fail "could not press \"$2\""
}
photos=0
photo_asked() { (($(grep -c '/images/products/' "$server_log") >= photos)); }
# One photo per page: Next, which loads the next record's photo.
while IFS=$'\t' read -r tab page caption; do
  e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not turn to $caption"
  press "$page" Next
  photos=$((photos + 1))
  e2e_wait_for 30 photo_asked || e2e_fail "no photo asked for on $caption"
done < <(e2e_main_window_pages "$dest" "$main_path")
((photos == 12)) || e2e_fail "$photos pages instead of 12"
# One per brand window, through its own Next.
brand() { # PAGE BUTTON TITLE
  local line tab page
  line=$(e2e_main_window_pages "$dest" "$main_path" | awk -F'\t' -v c="$1" '$3 == c')
  IFS=$'\t' read -r tab page _ <<<"$line"
  e2e_show_page "$dest" "$tab" "$page" || e2e_fail "could not turn to $1"
  press "$page" "$2"
  e2e_window "^$3\$" "$E2E_TIMEOUT" "$pid" >/dev/null || e2e_fail "no window $3"
  press "$(window_path "$3")" Next
  photos=$((photos + 1))
  e2e_wait_for 30 photo_asked || e2e_fail "no photo asked for in $3"
}
brand Computers "Fujitsu Product" "Fujitsu Product"
brand Computers "Dell Product" "Dell Product"
brand Computers "Toshiba Product" "Toshiba Products"
brand Clothes "Paul Frederick Products" "Paul Frederick Woman Clothes Product"
brand Clothes "Carbarella Products" "Carbarella Products"
with_photos=$(settled "$pid")

# One search, with the placeholder.
press "$main_path" Search
prompt=$(e2e_window '^Your Search$' "$E2E_TIMEOUT" "$pid") || e2e_fail "no search prompt"
e2e_key "$prompt" Return
e2e_window '^Search Query$' "$E2E_TIMEOUT" "$pid" >/dev/null || e2e_fail "no search window"
e2e_wait_for 30 grep -q 'PAGE=SEARCH' "$server_log" || e2e_fail "the search page was not asked for"
with_search=$(settled "$pid")
engine=$(for p in $(tree "$pid"); do grep -qa QtWebEngineProcess "/proc/$p/cmdline" 2>/dev/null && echo "$p"; done | wc -l)

printf 'bare Qt Widgets window 801 x 311   %s\n' "$(mb "$floor")"
printf 'after start-up                     %s  %s\n' "$(mb "$started")" "$(ratio "$started" "$floor")"
printf 'after 12 page and 5 brand photos   %s  %s\n' "$(mb "$with_photos")" "$(ratio "$with_photos" "$floor")"
printf 'after one search as well           %s  %s  (%d web engine processes)\n' "$(mb "$with_search")" "$(ratio "$with_search" "$floor")" "$engine"
QT_QPA_PLATFORM=xcb "$E2E_BUILD/bin/bench-photo-paint" "$E2E_BUILD/demo/photos" 40 2>/dev/null ||
  echo "bench-photo-paint failed"
