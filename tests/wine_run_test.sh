#!/bin/sh
# tools/wine-run and the session of a prefix: a prefix whose server runs is
# not booted again, nor given a second server, though its registry files are
# not written yet (its server first writes them half a minute after a boot);
# --stop ends that server and leaves another prefix's alone.
#   sh wine_run_test.sh WINE_RUN
set -eu
wine_run=$1
scratch=$(mktemp -d)
servers=""
finish() {
  for server in $servers; do kill "$server" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap finish EXIT
fail() {
  echo "$*" >&2
  exit 1
}

# A server serves while it works in its server folder (an ended one, not yet
# waited for, has no working folder).
serving() {
  readlink "/proc/$1/cwd" 2>/dev/null | grep -q '/server-[0-9a-f]*-[0-9a-f]*$'
}
ended() {
  ! serving "$1"
}
# Asks "$@" every 50 ms until it holds, for up to five seconds.
eventually() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || return 1
    sleep 0.05
  done
}
# A prefix's server, in the foreground so that its process is known, with the
# prefix as a boot leaves it until its server writes the registry.
start_server() {
  mkdir -p "$1/prefix/dosdevices"
  WINEPREFIX="$1/prefix" WINEDEBUG=-all wineserver -f -p600 </dev/null >/dev/null 2>&1 &
  server=$!
  servers="$servers $server"
  eventually serving "$server" || fail "a wineserver for $1 did not start"
}

start_server "$scratch/mine"
mine=$server
status=0
out=$(WINE_RUN_HOME="$scratch/mine" "$wine_run" --boot 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "--boot in a running session: status $status, printed: $out"
[ ! -e "$scratch/mine/prefix/drive_c" ] || fail "--boot booted a running session again"
serving "$mine" || fail "--boot ended the session's server"

start_server "$scratch/other"
other=$server
WINE_RUN_HOME="$scratch/mine" "$wine_run" --stop
eventually ended "$mine" || fail "--stop left its prefix's server running"
serving "$other" || fail "--stop ended another prefix's server"
