#!/bin/sh
# Times whole runs of 10,000 trivial checks with hyperfine, pair by pair: in worker processes, with three checks
# that crash and one that never ends (killed at a failure limit of 0.2 s), against the same 10,000 without the
# hazards in the runner's process, and against a process per check. Prints each run's summary line first, so
# that every check is seen reported.
#
#   sh bench/workers.sh BUILD [THREADS]
#
# BUILD is a build folder with the benchmarks (BUILD/bin/hazard_checks); THREADS defaults to 2. The results go
# to BUILD/bench/workers.{md,json}. WORKERS_RUNS (default 10) sets the count. hyperfine comes with
# `sh scripts/deps bench`.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: sh bench/workers.sh BUILD [THREADS]" >&2
  exit 2
fi
build=$1
threads=${2:-2}
program="$build/bin/hazard_checks"
if [ ! -x "$program" ]; then
  echo "bench/workers.sh: $program is missing: build with the benchmarks first" >&2
  exit 1
fi
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench/workers.sh: hyperfine is missing: sh scripts/deps bench" >&2
  exit 1
fi
runs="${WORKERS_RUNS:-10}"
out="$build/bench"
mkdir -p "$out"

limits="CHECKRUN_UNSTABLE_OPTIONS=1 CHECKRUN_TEST_TIME_UNIT=100,200"
in_process="'$program' -q --test-threads $threads --skip hazard_"
workers="env CHECKRUN_ISOLATE=worker $limits '$program' -q --test-threads $threads -Z unstable-options --ensure-time"
per_check="env CHECKRUN_ISOLATE=1 $limits '$program' -q --test-threads $threads -Z unstable-options --ensure-time"

for command in "$in_process" "$workers" "$per_check"; do
  eval "$command" 2>&1 | grep '^test result' || true
done

# -i: the runs with hazards fail, as they must.
hyperfine -N -i --warmup 1 --runs "$runs" --style basic \
  --export-markdown "$out/workers.md" --export-json "$out/workers.json" \
  -n "in process, no hazards" "$in_process" \
  -n "worker processes, 3 crashes and a hang" "$workers" \
  -n "a process per check, 3 crashes and a hang" "$per_check"

python3 - "$out/workers.json" <<'PY' || echo "  (python3 missing: see workers.md)"
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
base = results["in process, no hazards"]
print("medians:")
for name, median in results.items():
    print(f"  {name}: {median:.3f} s ({median / base:.2f}x in process; less the 0.2 s limit: {(median - 0.2) / base:.2f}x)")
PY
