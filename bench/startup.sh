#!/bin/sh
# Times whole runs of the programs against /bin/true with hyperfine, to see
# what starting a process costs them beyond the bare minimum.
#
#   sh bench/startup.sh BUILD [BUILD...]
#
# BUILD is a build folder (its programs are in BUILD/bin); with several, each
# command is timed once per folder, so that link modes can be compared in one
# sitting. The results go to BUILD/bench/startup.{md,json,csv} of the first
# folder. STARTUP_RUNS (default 1000) and STARTUP_WARMUP (default 100) set the
# counts. hyperfine comes with `sh scripts/deps bench`.
#
# `cli_parse --list` starts and prints without running a check: beside
# `cli_parse -q`, it tells the cost of starting from that of the run's worker
# threads.
set -eu

if [ $# -eq 0 ]; then
  echo "usage: sh bench/startup.sh BUILD [BUILD...]" >&2
  exit 2
fi
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench/startup.sh: hyperfine is missing: sh scripts/deps bench" >&2
  exit 1
fi
runs="${STARTUP_RUNS:-1000}"
warmup="${STARTUP_WARMUP:-100}"

out="$1/bench"

# The builds' names become hyperfine's arguments in place of the positional
# parameters (the loop's list was read before). The reference comes first, so
# that each ratio below has its denominator.
reference_set=0
for build do
  for program in ivrel cli_parse; do
    if [ ! -x "$build/bin/$program" ]; then
      echo "bench/startup.sh: $build/bin/$program is missing: build first" >&2
      exit 1
    fi
  done
  if [ "$reference_set" -eq 0 ]; then
    set -- -n /bin/true /bin/true
    reference_set=1
  fi
  name=$(basename "$build")
  set -- "$@" \
    -n "$name: ivrel live start waffle" "'$build/bin/ivrel' live start waffle" \
    -n "$name: ivrel --help" "'$build/bin/ivrel' --help" \
    -n "$name: cli_parse -q" "'$build/bin/cli_parse' -q" \
    -n "$name: cli_parse --list" "'$build/bin/cli_parse' --list"
done

mkdir -p "$out"
# -N: no shell between hyperfine and the program, whose own start is what is
# timed; a shell would cost more than the programs themselves.
hyperfine -N --warmup "$warmup" --runs "$runs" --style basic \
  --export-markdown "$out/startup.md" \
  --export-json "$out/startup.json" \
  --export-csv "$out/startup.csv" \
  "$@"

# The median resists the stray slow runs that a busy machine adds; the fastest
# run shows what is left when nothing else gets in the way.
echo
echo "median and fastest run, each with its ratio to /bin/true's:"
awk -F, 'NR == 1 {
    for (i = 1; i <= NF; i++) { if ($i == "median") m = i; if ($i == "min") f = i }
    next
  }
  NR == 2 { median = $m; fastest = $f }
  { printf "  %-40s %7.3f ms %5.2fx   %7.3f ms %5.2fx\n", $1, $m * 1000, $m / median, $f * 1000, $f / fastest }' \
  "$out/startup.csv"
echo "results: $out/startup.md, startup.json, startup.csv"
