#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: exactly the
# expected files, a valid desktop entry and software-centre description, icons
# of the right sizes, manual pages that render cleanly, the readers where the
# program looks for them, and the version record in the program (also once
# stripped).
#
#   install_tree.sh BUILD_DIR SOURCE_DIR
# Environment (from CMake): BINDIR LIBEXECDIR DATADIR MANDIR (install folders),
# READER_DIR (the reader's folder relative to BINDIR), FILE_VERSION,
# PRODUCT_VERSION, FILE_DESCRIPTION, ICON_SIZES (the icon's pixel sizes, by
# spaces).
set -u -o pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
app_id=example.brovix.Brovix

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brovix-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# --- the tree: every expected file, and nothing else -----------------------
expected=(
  "$BINDIR/brovix"
  "$BINDIR/brovix-catalog"
  "$LIBEXECDIR/brovix/brovix-mdb-reader"
  "$LIBEXECDIR/brovix/brovix-odbc-reader"
  "$LIBEXECDIR/brovix/libbrovix-photos.so"
  "$LIBEXECDIR/brovix/libbrovix-webengine.so"
  "$DATADIR/brovix/tesk.mdb"
  "$DATADIR/brovix/screenshots/main-window.png"
  "$DATADIR/applications/$app_id.desktop"
  "$DATADIR/metainfo/$app_id.metainfo.xml"
  "$DATADIR/icons/hicolor/scalable/apps/$app_id.svg"
)
read -ra sizes <<<"$ICON_SIZES"
((${#sizes[@]} > 0)) || fail "no icon sizes given"
for size in "${sizes[@]}"; do
  expected+=("$DATADIR/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
# Every manual page of the sources, compressed; brovix.1 in any case.
man_pages=("$MANDIR/man1/brovix.1.gz")
for page in "$source_dir"/resources/man/*.1.in; do
  name=$(basename "$page" .in)
  [[ $name == brovix.1 ]] || man_pages+=("$MANDIR/man1/$name.gz")
done
expected+=("${man_pages[@]}")

for file in "${expected[@]}"; do
  [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
for program in "$BINDIR/brovix" "$BINDIR/brovix-catalog" "$LIBEXECDIR/brovix/brovix-mdb-reader" \
  "$LIBEXECDIR/brovix/brovix-odbc-reader"; do
  [[ -x "$prefix/$program" ]] || fail "not executable: $program"
done
photos=$(find "$prefix/$DATADIR/brovix/photos" -type f -name '*.jpg' 2>/dev/null | wc -l)
((photos > 0)) || fail "no demo photos in $DATADIR/brovix/photos"

(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n') | sort >"$tmp/found"
{
  printf '%s\n' "${expected[@]}"
  grep -E "^$DATADIR/brovix/photos/[^/]+\.jpg$" "$tmp/found"
} | sort >"$tmp/allowed"
unexpected=$(comm -23 "$tmp/found" "$tmp/allowed")
[[ -z "$unexpected" ]] || fail "installed but not expected: $(tr '\n' ' ' <<<"$unexpected")"

# --- the installed programs find the reader relative to themselves ----------
# The catalog tool reads through the same data layer as the program: with the
# demo catalog put in place in a private home, its status reads every table
# through the installed reader, and fails once the reader is moved away.
reader="$prefix/$BINDIR/$READER_DIR/brovix-mdb-reader"
if [[ ! -x "$reader" ]]; then
  fail "no reader at $BINDIR/$READER_DIR/brovix-mdb-reader"
else (
  export HOME="$tmp/home" WINEPREFIX="$tmp/wine" ODBCSYSINI="$tmp/odbc" ODBCINI="$tmp/home/.odbc.ini"
  mkdir -p "$HOME" "$WINEPREFIX/drive_c" "$ODBCSYSINI"
  cp /etc/odbcinst.ini "$ODBCSYSINI/odbcinst.ini"
  : >"$ODBCSYSINI/odbc.ini"
  tool="$prefix/$BINDIR/brovix-catalog"
  "$tool" install "$prefix/$DATADIR/brovix/tesk.mdb" >"$tmp/setup.out" 2>&1 &&
    "$tool" status >>"$tmp/setup.out" 2>&1 ||
    { echo "with the installed reader: $(cat "$tmp/setup.out")"; exit 1; }
  mv "$reader" "$reader.away"
  status=0
  "$tool" status >"$tmp/away.out" 2>&1 || status=$?
  mv "$reader.away" "$reader"
  ((status != 0)) && grep -q brovix-mdb-reader "$tmp/away.out" ||
    { echo "without the reader (status $status): $(cat "$tmp/away.out")"; exit 1; }
) >"$tmp/reader.check" || fail "brovix-catalog status $(cat "$tmp/reader.check")"
fi

# A data source naming another driver reads through the installed ODBC reader
# beside it: the demo feeds in SQLite are read whole, and not once that
# reader is moved away.
odbc_reader="$prefix/$BINDIR/$READER_DIR/brovix-odbc-reader"
if [[ ! -x "$odbc_reader" ]]; then
  fail "no ODBC reader at $BINDIR/$READER_DIR/brovix-odbc-reader"
else (
  export HOME="$tmp/odbc-home" ODBCSYSINI="$tmp/odbc-etc" ODBCINI="$tmp/odbc-home/.odbc.ini"
  mkdir -p "$HOME" "$ODBCSYSINI"
  printf '[SQLite3]\nDriver=libsqlite3odbc.so\n' >"$ODBCSYSINI/odbcinst.ini"
  : >"$ODBCSYSINI/odbc.ini"
  printf '[MS Access Database]\nDriver=SQLite3\nDatabase=%s\n' "$tmp/catalog.sqlite" >"$ODBCINI"
  tool="$prefix/$BINDIR/brovix-catalog"
  "$tool" sql --dialect sqlite "$build/demo/csv" | sqlite3 "$tmp/catalog.sqlite" ||
    { echo "the demo feeds could not be loaded into SQLite"; exit 1; }
  "$tool" status >"$tmp/odbc.out" 2>&1 && grep -q '^Tables: 17 of 17 readable' "$tmp/odbc.out" ||
    { echo "with the installed ODBC reader: $(cat "$tmp/odbc.out")"; exit 1; }
  mv "$odbc_reader" "$odbc_reader.away"
  status=0
  "$tool" status >"$tmp/odbc-away.out" 2>&1 || status=$?
  mv "$odbc_reader.away" "$odbc_reader"
  ((status != 0)) && grep -q brovix-odbc-reader "$tmp/odbc-away.out" ||
    { echo "without the ODBC reader (status $status): $(cat "$tmp/odbc-away.out")"; exit 1; }
) >"$tmp/odbc-reader.check" || fail "brovix-catalog status through SQLite $(cat "$tmp/odbc-reader.check")"
fi

# --- desktop entry and software-centre description --------------------------
desktop="$prefix/$DATADIR/applications/$app_id.desktop"
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [[ -n "$out" ]]; then
  fail "desktop-file-validate: $out"
fi
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$prefix/$DATADIR/icons/hicolor/48x48/apps/$icon.png" ]] || fail "the desktop entry's icon $icon is not installed"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x "$prefix/$BINDIR/${exec_line%% *}" ]] || fail "the desktop entry runs $exec_line, which is not installed"

metainfo="$prefix/$DATADIR/metainfo/$app_id.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1)
status=$?
if ((status != 0)) || grep -qE '^[EW]:' <<<"$out"; then
  fail "appstreamcli validate: $out"
fi
grep -qF "<release version=\"$PRODUCT_VERSION\"" "$metainfo" || fail "the metainfo's release is not $PRODUCT_VERSION"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"

# --- icons ------------------------------------------------------------------
for size in "${sizes[@]}"; do
  png="$prefix/$DATADIR/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [[ -f "$png" ]] || continue
  seen=$(identify -format '%m %wx%h' "$png" 2>&1)
  [[ "$seen" == "PNG ${size}x${size}" ]] || fail "icon ${size}x${size}: $seen"
done
grep -q '<svg' "$prefix/$DATADIR/icons/hicolor/scalable/apps/$app_id.svg" || fail "the scalable icon is not SVG"

# --- manual pages -------------------------------------------------------------
for page in "${man_pages[@]}"; do
  [[ -f "$prefix/$page" ]] || continue
  gzip -cd "$prefix/$page" | grep -q '^\.TH ' || fail "$page is not a compressed manual page"
  ! gzip -cd "$prefix/$page" | grep -E '@[A-Z_]+@' || fail "$page has a value the build did not fill in"
  out=$(MANWIDTH=80 man --warnings -l -Tutf8 "$prefix/$page" 2>&1 >/dev/null)
  [[ -z "$out" ]] || fail "man $page: $out"
done

# --- version record -----------------------------------------------------------
check_version_record() {
  local program=$1 out fact
  out=$(readelf -p .brovix.version "$program" 2>&1)
  for fact in "FileVersion=$FILE_VERSION" "ProductVersion=$PRODUCT_VERSION" "FileDescription=$FILE_DESCRIPTION"; do
    grep -qF -- "$fact" <<<"$out" || fail "$(basename "$program"): no $fact in section .brovix.version: $out"
  done
}
check_version_record "$prefix/$BINDIR/brovix"
strip -o "$tmp/brovix.stripped" "$prefix/$BINDIR/brovix" || fail "strip failed"
check_version_record "$tmp/brovix.stripped"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree: all checks passed"
