#!/bin/sh
# tools/wine-run where a file lock reports no process, as in some sandboxes:
# there `wineserver -k` and `-k0` fail even though a server is running. A stand-in
# wineserver on PATH acts that way and passes everything else on.
#   sh wine_run_test.sh WINE_RUN PROGRAM.exe
set -eu
wine_run=$1
program=$2
real=$(command -v wineserver)
scratch=$(mktemp -d)
servers=""
finish() {
  for server in $servers; do kill "$server" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap finish EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/wineserver" <<STANDIN
#!/bin/sh
case "\$*" in -k*) exit 1 ;; esac
exec "$real" "\$@"
STANDIN
chmod +x "$scratch/bin/wineserver"
PATH="$scratch/bin:$PATH"
export PATH
fail() {
  echo "$*" >&2
  exit 1
}

# A program runs in the session the job has, however many times: each run finds
# that the prefix has a server already.
for run in 1 2; do
  status=0
  out=$("$wine_run" "$program" --version) || status=$?
  [ "$status" -eq 0 ] || fail "run $run: status $status, printed: $out"
  case "$out" in "ivrel "*) ;; *) fail "run $run printed: $out" ;; esac
done

# --stop ends the server of its own prefix and leaves another prefix's alone.
# Each server runs in the foreground here, so that its process is known; it
# serves while it works in its server folder (an ended one, not yet waited
# for, has no working folder).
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
start_server() {
  mkdir -p "$1/prefix"
  WINEPREFIX="$1/prefix" "$real" -f -p600 </dev/null >/dev/null 2>&1 &
  server=$!
  servers="$servers $server"
  eventually serving "$server" || fail "a wineserver for $1 did not start"
}
start_server "$scratch/mine"
mine=$server
start_server "$scratch/other"
other=$server
WINE_RUN_HOME="$scratch/mine" "$wine_run" --stop
eventually ended "$mine" || fail "--stop left its prefix's server running"
serving "$other" || fail "--stop ended another prefix's server"
