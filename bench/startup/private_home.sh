# Sourced by the start-up benchmarks: a new folder $work holding the home,
# runtime folder, Wine prefix and odbc.ini the program is started with, so
# that nothing of the user's is read or changed. The caller removes it.
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" WINEPREFIX="$work/home/.wine" ODBCINI="$work/odbc.ini"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
