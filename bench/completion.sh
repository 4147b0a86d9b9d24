#!/bin/sh
# Times the completion scripts and their generator with hyperfine: writing
# every script and page, loading each script into its shell, and 1000
# completions of `ivrel live ` in bash (and of `ivrel send perch --` and of
# the options of `ivrel live signoff`), against the same shell doing nothing.
#
#   sh bench/completion.sh BUILD
#
# BUILD is a built build folder (its generator is BUILD/bin/ivrel_share_files,
# its scripts are in BUILD/share). The results go to
# BUILD/bench/completion.{md,json}. COMPLETION_RUNS (default 50) sets hyperfine's
# runs. hyperfine comes with `sh scripts/deps bench`; zsh and fish are timed
# where installed.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/completion.sh BUILD" >&2
  exit 2
fi
if ! command -v hyperfine >/dev/null 2>&1; then
  echo "bench/completion.sh: hyperfine is missing: sh scripts/deps bench" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
share="$build/share"
if [ ! -x "$build/bin/ivrel_share_files" ] || [ ! -f "$share/bash-completion/completions/ivrel" ]; then
  echo "bench/completion.sh: build $build first (target ivrel_share)" >&2
  exit 1
fi
runs="${COMPLETION_RUNS:-50}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash_script="$share/bash-completion/completions/ivrel"
# 1000 calls of the completion function as bash makes them, in one bash.
completions() {
  printf 'source %s; for i in {1..1000}; do COMP_WORDS=(%s); COMP_CWORD=%s; COMPREPLY=(); _ivrel; done' \
    "$bash_script" "$1" "$2"
}

set -- \
  -n "generate every script and page" "'$build/bin/ivrel_share_files' '$scratch/share' 2026-12-16" \
  -n "bash: start" "bash --norc --noprofile -c :" \
  -n "bash: load the script" "bash --norc --noprofile -c 'source $bash_script'" \
  -n "bash: load, 1000 empty loops" "bash --norc --noprofile -c 'source $bash_script; for i in {1..1000}; do COMP_WORDS=(ivrel live \"\"); COMP_CWORD=2; COMPREPLY=(); done'" \
  -n "bash: load, 1000 x 'ivrel live '" "bash --norc --noprofile -c '$(completions 'ivrel live ""' 2)'" \
  -n "bash: load, 1000 x 'ivrel send perch --'" "bash --norc --noprofile -c '$(completions 'ivrel send perch --' 3)'" \
  -n "bash: load, 1000 x 'ivrel live signoff me -m x -'" "bash --norc --noprofile -c '$(completions 'ivrel live signoff me -m x -' 6)'"
if command -v zsh >/dev/null 2>&1; then
  set -- "$@" \
    -n "zsh: start" "zsh -f -c :" \
    -n "zsh: load the script" "zsh -f -c 'compdef() { :; }; source $share/zsh/vendor-completions/_ivrel'"
fi
if command -v fish >/dev/null 2>&1; then
  set -- "$@" \
    -n "fish: start" "fish --no-config -c true" \
    -n "fish: load, 'ivrel live '" "fish --no-config -c 'source $share/fish/vendor_completions.d/ivrel.fish; complete -C \"ivrel live \" >/dev/null'"
fi

mkdir -p "$build/bench"
hyperfine --warmup 3 --runs "$runs" --style basic \
  --export-markdown "$build/bench/completion.md" \
  --export-json "$build/bench/completion.json" \
  "$@"

# One completion's cost: the loop of completions less the empty loop, over 1000.
echo
echo "one bash completion, from the means (loop of 1000 less the empty loop, / 1000):"
python3 - "$build/bench/completion.json" <<'PY' || echo "  (python3 missing: see completion.md)"
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
empty = results["bash: load, 1000 empty loops"]
for name, mean in results.items():
    if name.startswith("bash: load, 1000 x"):
        print(f"  {name[len('bash: load, 1000 x '):]:<32} {(mean - empty) * 1e6 / 1000:8.1f} us")
PY
echo "results: $build/bench/completion.md, completion.json"
