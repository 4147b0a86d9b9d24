#!/bin/sh
# Times the start of pkg_everyday (bench/pkg/pkg_everyday.cpp), a program that reads a configuration file,
# with a 50-line file (named by --config) and with none (none in the usual place either), under hyperfine,
# and prints the ratio of the means. The aim is 1.2 at most.
#
#   sh bench/config_start.sh BUILD
#
# BUILD is a build folder with the benchmarks built (BUILD/bench/pkg_everyday; toml++ is needed for it).
# RUNS (default 300) sets hyperfine's runs; hyperfine and jq come with `sh scripts/deps bench test`.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/config_start.sh BUILD" >&2
  exit 2
fi
for tool in hyperfine jq; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "bench/config_start.sh: $tool is missing: sh scripts/deps bench test" >&2
    exit 1
  fi
done
build=$(cd "$1" && pwd)
program=$(find "$build" -type f -name pkg_everyday -perm -u+x | head -n 1)
if [ -z "$program" ]; then
  echo "bench/config_start.sh: build pkg_everyday in $build first" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/with/pkg" "$scratch/without"

# 50 lines: comments, the root's options and each subcommand's table, as a user's file grows.
{
  echo "# pkg's settings"
  echo "verbose = 1"
  echo "color = \"never\""
  echo
  echo "[install]"
  echo "jobs = 8"
  echo "dry-run = false"
  echo "prefer = \"beta\""
  echo "mirror = ["
  i=1
  while [ "$i" -le 30 ]; do
    echo "  \"https://mirror-$i.example.org/pkg\",  # mirror $i"
    i=$((i + 1))
  done
  echo "]"
  echo
  echo "[remove]"
  echo "purge = true"
  echo
  echo "[search]"
  echo "limit = 50"
  i=1
  while [ "$i" -le 4 ]; do
    echo "# a note on searching, $i"
    i=$((i + 1))
  done
} >"$scratch/with/pkg/config.toml"
lines=$(wc -l <"$scratch/with/pkg/config.toml")
echo "configuration file: $lines lines"
file="$scratch/with/pkg/config.toml"
# The usual place holds nothing, so that the run without --config reads no file.
export XDG_CONFIG_HOME="$scratch/without"
"$program" --config "$file" install a >/dev/null

hyperfine -N --warmup 20 --runs "${RUNS:-300}" --export-json "$scratch/times.json" \
  --command-name "without a file" "$program install a" \
  --command-name "with $lines lines" "$program --config $file install a"
jq -r '"ratio of the means: " + ((.results[1].mean / .results[0].mean) * 1000 | round / 1000 | tostring)' \
  "$scratch/times.json"
