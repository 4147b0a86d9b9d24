#!/bin/sh
# Times one candidate list that bash gets from the program at run time: the
# completion of `pick open ` (tests/share_run_time.cpp), whose notes a
# completer gives, against the same bash completing `pick open --tag` from
# the script's own tables, and against bash doing nothing. The difference from
# doing nothing is what a user waits for after pressing Tab.
#
#   sh bench/run_time_completion.sh BUILD
#
# BUILD is a build folder with the tests built (BUILD/bin/share_run_time).
# RUNS (default 100) sets hyperfine's runs; hyperfine comes with
# `sh scripts/deps bench`.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/run_time_completion.sh BUILD" >&2
  exit 2
fi
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench/run_time_completion.sh: hyperfine is missing: sh scripts/deps bench" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
if [ ! -x "$build/bin/share_run_time" ]; then
  echo "bench/run_time_completion.sh: build $build's tests first (target share_run_time)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cp "$build/bin/share_run_time" "$scratch/bin/pick"
"$scratch/bin/pick" --write-share "$scratch/share"
script="$scratch/share/bash-completion/completions/pick"

complete_line() {
  printf 'source %s; COMP_WORDS=(%s); COMP_CWORD=%s; COMPREPLY=(); _pick; (( ${#COMPREPLY[@]} )) || exit 1' \
    "$script" "$1" "$2"
}
PATH="$scratch/bin:$PATH" hyperfine -N --warmup 5 --runs "${RUNS:-100}" \
  --command-name "bash doing nothing" "bash --norc --noprofile -c :" \
  --command-name "from the tables: pick open --tag" "bash --norc --noprofile -c '$(complete_line "pick open --t" 2)'" \
  --command-name "from the program: pick open " "bash --norc --noprofile -c '$(complete_line "pick open ''" 2)'"
