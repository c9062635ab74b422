# A private PostgreSQL server, for the end-to-end tests and the benchmarks.
# Sourced, not run. Needs: the Debian package postgresql.

declare -F xsession_wait >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# private_postgres_start DIR: a new cluster in DIR (made here) that listens
# only on a Unix socket in DIR (port 5432). The role postgres connects without
# a password, every other role with its own. The server runs as the postgres
# system user when run as root. Sets PRIVATE_PG_PID (the server, for the
# caller to end) and PRIVATE_PSQL (psql on it, ON_ERROR_STOP set); its output
# goes to DIR.log. On failure says why on stderr and returns 1.
private_postgres_start() {
  local dir=$1 bin as=()
  bin=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin 2>/dev/null | sort -V | tail -n 1)
  if [[ ! -x "$bin/postgres" ]]; then
    echo "no PostgreSQL server (Debian package postgresql)" >&2
    return 1
  fi
  mkdir -m 0700 "$dir" || return 1
  if ((EUID == 0)); then
    # The server's account may pass through the folder above, not list it.
    chmod o+x "$(dirname "$dir")"
    chown postgres: "$dir"
    as=(setpriv --reuid=postgres --regid=postgres --init-groups)
  fi
  if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=scram-sha-256 --auth-host=reject --no-sync >"$dir.log" 2>&1; then
    echo "initdb: $(cat "$dir.log")" >&2
    return 1
  fi
  printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$dir/data/pg_hba.conf"
  "${as[@]}" "$bin/postgres" -D "$dir/data" -k "$dir" -c listen_addresses= -c fsync=off >>"$dir.log" 2>&1 &
  PRIVATE_PG_PID=$!
  if ! xsession_wait 60 "$bin/pg_isready" -q -h "$dir"; then
    echo "PostgreSQL did not start: $(cat "$dir.log")" >&2
    return 1
  fi
  PRIVATE_PSQL=("${as[@]}" "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir")
}
