#!/bin/sh
# Times whole runs of the test runner with hyperfine, pair by pair:
#   - `cli_parse -q`, in parallel and serially, against /bin/true: what the
#     runner adds to starting a process;
#   - 100,000 checks that do nothing (many_checks), serially against two
#     threads: what handing each check over costs;
#   - the 43 checks in worker processes, one per thread, against the same in
#     the runner's process;
#   - the 43 checks isolated, each in a process of its own, against the
#     standard Rust harness's subprocess mode on 43 empty tests, built here
#     with Debian's rustc (`rustc --test -C panic=abort -Z panic-abort-tests`,
#     RUSTC_BOOTSTRAP=1); left out, with a line, without /usr/bin/rustc.
#
#   sh bench/runner.sh BUILD
#
# BUILD is a build folder with the benchmarks (BUILD/bin/cli_parse and
# BUILD/bin/many_checks). The results go to BUILD/bench/runner.{md,json}.
# RUNNER_RUNS (default 30) sets the count. hyperfine and rustc come with
# `sh scripts/deps bench`.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/runner.sh BUILD" >&2
  exit 2
fi
build=$1
for program in cli_parse many_checks; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "bench/runner.sh: $build/bin/$program is missing: build with the benchmarks first" >&2
    exit 1
  fi
done
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench/runner.sh: hyperfine is missing: sh scripts/deps bench" >&2
  exit 1
fi
runs="${RUNNER_RUNS:-30}"
out="$build/bench"
mkdir -p "$out"

set -- \
  -n /bin/true /bin/true \
  -n "cli_parse -q" "'$build/bin/cli_parse' -q" \
  -n "cli_parse -q --test-threads 1" "'$build/bin/cli_parse' -q --test-threads 1" \
  -n "many_checks -q --test-threads 2" "'$build/bin/many_checks' -q --test-threads 2" \
  -n "many_checks -q --test-threads 1" "'$build/bin/many_checks' -q --test-threads 1" \
  -n "cli_parse -q, isolated" "env CHECKRUN_ISOLATE=1 '$build/bin/cli_parse' -q" \
  -n "cli_parse -q, worker processes" "env CHECKRUN_ISOLATE=worker '$build/bin/cli_parse' -q"

# The Rust harness's subprocess mode on as many empty tests.
if [ -x /usr/bin/rustc ]; then
  source="$out/empty_tests.rs"
  : >"$source"
  i=0
  while [ "$i" -lt 43 ]; do
    printf '#[test]\nfn check_%02d() {}\n' "$i" >>"$source"
    i=$((i + 1))
  done
  RUSTC_BOOTSTRAP=1 /usr/bin/rustc --test -O -C panic=abort -Z panic-abort-tests "$source" -o "$out/empty_tests"
  set -- "$@" -n "libtest subprocess mode, 43 empty tests" "'$out/empty_tests' -q"
else
  echo "bench/runner.sh: no /usr/bin/rustc (sh scripts/deps bench): the comparison with libtest is left out"
fi

# -N: no shell between hyperfine and the program; `env` is started for the isolated run alone.
hyperfine -N --warmup 3 --runs "$runs" --style basic \
  --export-markdown "$out/runner.md" --export-json "$out/runner.json" "$@"

python3 - "$out/runner.json" <<'PY' || echo "  (python3 missing: see runner.md)"
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
def ratio(a, b):
    if a in results and b in results:
        print(f"  {a} / {b}: {results[a] / results[b]:.2f}")
print("medians, as ratios:")
ratio("cli_parse -q", "/bin/true")
ratio("cli_parse -q --test-threads 1", "/bin/true")
ratio("many_checks -q --test-threads 1", "many_checks -q --test-threads 2")
ratio("cli_parse -q, isolated", "libtest subprocess mode, 43 empty tests")
ratio("cli_parse -q, worker processes", "cli_parse -q")
ratio("cli_parse -q, worker processes", "libtest subprocess mode, 43 empty tests")
PY
