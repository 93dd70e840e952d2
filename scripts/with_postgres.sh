#!/usr/bin/env bash
# Runs a command next to a throw-away PostgreSQL server.
#
#   scripts/with_postgres.sh COMMAND [ARGUMENTS...]
#
# Installs Debian's postgresql when it is missing, creates a new cluster in a
# temporary folder, starts it on a free port of 127.0.0.1 (its unix socket stays
# in the temporary folder), exports VELORA_TEST_DATABASE_URL for the command,
# runs the command, then stops the server and removes the folder, whatever
# happened. The exit status is the command's.
#
# The cluster belongs to the postgres user when this runs as root (the server
# refuses to run as root), to the current user otherwise. Local socket logins
# are trusted; TCP logins need the random password that is in the URL only.
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "uso: scripts/with_postgres.sh COMANDO [ARGUMENTOS...]" >&2
  exit 2
fi

# The newest installed server version, or nothing.
find_bindir() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
    echo "$dir"
  fi
}

bindir=$(find_bindir)
if [ -z "$bindir" ]; then
  echo "== instalando postgresql (Debian) ==" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "postgresql ausente e sem permissão para instalar" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y postgresql
  bindir=$(find_bindir)
  if [ -z "$bindir" ]; then
    echo "postgresql instalado, mas initdb não encontrado em /usr/lib/postgresql/*/bin" >&2
    exit 1
  fi
fi

# as_owner runs a server program as the cluster's owner.
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id "$owner" >/dev/null 2>&1 || { echo "usuário $owner inexistente" >&2; exit 1; }
  as_owner() { runuser -u "$owner" -- "$@"; }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/velora-pg-XXXXXX")
data="$workdir/data"
socket="$workdir/socket"
started=""

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$started" ]; then
    as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir "$socket"
chown -R "$owner" "$workdir"
chmod 700 "$workdir"

password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
(umask 077 && printf '%s\n' "$password" >"$workdir/pwfile")
chown "$owner" "$workdir/pwfile"

as_owner "$bindir/initdb" -D "$data" -U postgres --pwfile="$workdir/pwfile" \
  --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync \
  >"$workdir/initdb.log" 2>&1 || { cat "$workdir/initdb.log" >&2; exit 1; }
rm -f "$workdir/pwfile"

# A port is free when nothing accepts a connection on it; a server that still
# fails to bind (another program took the port meanwhile) is retried elsewhere.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

for attempt in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 40000))
  port_in_use "$port" && continue
  cat >"$data/postgresql.auto.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$socket'
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
  chown "$owner" "$data/postgresql.auto.conf"
  if as_owner "$bindir/pg_ctl" -D "$data" -l "$workdir/server.log" -w -t 60 start >/dev/null 2>&1; then
    started=yes
    break
  fi
  # pg_ctl may give up waiting while the server still starts.
  as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
done
if [ -z "$started" ]; then
  echo "PostgreSQL não iniciou:" >&2
  tail -n 20 "$workdir/server.log" >&2 || true
  exit 1
fi

echo "== PostgreSQL de teste em 127.0.0.1:$port ==" >&2
export VELORA_TEST_DATABASE_URL="postgres://postgres:$password@127.0.0.1:$port/postgres?sslmode=disable"

set +e
"$@"
status=$?
set -e
exit "$status"
