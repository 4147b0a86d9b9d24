#!/bin/sh
# What finding registered checks costs at start-up: 10,000 checks registered
# with CHECKRUN_CHECK (many_registered, built here on demand), listed and run,
# against the same program listing nothing (a filter that matches no check),
# with hyperfine; the processor time of each is in the JSON.
#
#   sh bench/registered.sh BUILD
#
# The results go to BUILD/bench/registered.{md,json}. REGISTERED_RUNS
# (default 30) sets the count.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/registered.sh BUILD" >&2
  exit 2
fi
build=$1
cmake --build "$build" --target many_registered >/dev/null
program="$build/bin/many_registered"
runs="${REGISTERED_RUNS:-30}"
out="$build/bench"
mkdir -p "$out"

hyperfine -N --warmup 3 --runs "$runs" \
  --export-markdown "$out/registered.md" --export-json "$out/registered.json" \
  -n "list 10,000" "$program --list" \
  -n "list none of 10,000" "$program --list --exact no_such_check" \
  -n "run 10,000 serially" "$program -q --test-threads 1"
# Processor time, which the start-up target is stated in.
python3 - "$out/registered.json" <<'PY'
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print(f'{result["command"]}: {1000 * (result["user"] + result["system"]):.2f} ms of processor time (mean)')
PY
