#!/bin/sh
# tools/wine-run and a run that Wine ends at status 1 before the program wrote
# anything: that run is made once more and logged; any other run is left as it
# ended. A stand-in `wine` plays each run from a script of outcomes, and a
# stand-in `wineserver` says that the session runs, so no Wine is needed.
#   sh wine_run_restart_test.sh WINE_RUN
set -eu
wine_run=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

mkdir "$scratch/bin"
cat >"$scratch/bin/wineserver" <<'EOF'
#!/bin/sh
exit 2
EOF
# Each run takes the next line of outcomes: STATUS|STDOUT|STDERR (\n in the texts).
cat >"$scratch/bin/wine" <<'EOF'
#!/bin/sh
runs=$(cat "$OUTCOMES.runs" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo "$runs" >"$OUTCOMES.runs"
line=$(sed -n "${runs}p" "$OUTCOMES")
IFS='|' read -r status out err <<END
$line
END
printf %b "$out"
printf %b "$err" >&2
exit "$status"
EOF
chmod +x "$scratch/bin/wineserver" "$scratch/bin/wine"

# case NAME OUTCOMES STATUS STDOUT STDERR RUNS RESTARTS: the outcomes one per
# line, then what wine-run must end with, how many runs it made and how many
# restarts it logged.
case_of() {
  name=$1
  home="$scratch/$name"
  mkdir -p "$home"
  printf '%s\n' "$2" >"$home/outcomes"
  status=0
  PATH="$scratch/bin:$PATH" WINE_RUN_HOME="$home" OUTCOMES="$home/outcomes" \
    "$wine_run" program.exe --an-argument >"$home/stdout" 2>"$home/stderr" </dev/null || status=$?
  runs=$(cat "$home/outcomes.runs")
  restarts=0
  [ ! -e "$home/restarts" ] || restarts=$(grep -c 'status 1 before the program wrote anything: program.exe --an-argument$' "$home/restarts")
  want_out=$(printf %b "$4")
  want_err=$(printf %b "$5")
  got_out=$(cat "$home/stdout")
  got_err=$(cat "$home/stderr")
  if [ "$status" != "$3" ] || [ "$got_out" != "$want_out" ] || [ "$got_err" != "$want_err" ] ||
     [ "$runs" != "$6" ] || [ "$restarts" != "$7" ]; then
    echo "$name: status $status, runs $runs, restarts $restarts; stdout:" >&2
    cat "$home/stdout" >&2
    echo "stderr:" >&2
    cat "$home/stderr" >&2
    echo "(expected status $3, runs $6, restarts $7)" >&2
    failures=$((failures + 1))
  fi
}

case_of silent_then_runs '1||
7|out\n|err\n' 7 'out\n' 'err\n' 2 1
case_of wine_lines_then_runs '1||wine client error:4c: read: Connection reset by peer\nwine: a fatal error\n
0|report\n|' 0 'report\n' 'wine client error:4c: read: Connection reset by peer\nwine: a fatal error\n' 2 1
case_of silent_twice '1||
1||' 1 '' '' 2 1
case_of program_wrote_to_stdout '1|partial||' 1 'partial' '' 1 0
case_of program_wrote_to_stderr '1||error: no\n' 1 '' 'error: no\n' 1 0
case_of program_beside_wine_lines '1||wine: a line\nerror: no\n' 1 '' 'wine: a line\nerror: no\n' 1 0
case_of other_status_silent '3||' 3 '' '' 1 0
case_of success_silent '0||' 0 '' '' 1 0

[ "$failures" -eq 0 ]
