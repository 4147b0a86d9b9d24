#!/bin/sh
# Times a clean build of the whole tree: configure into a new folder, build
# everything, and print the wall time, the processor time of the build and
# the slowest steps from Ninja's log.
#
#   sh bench/clean_build.sh [PRESET] [JOBS]
#
# PRESET is a configure preset (default: default), or `release` for the
# README's build by hand (Release, every part that is found); JOBS the
# parallel jobs (default: the processor count). The folder is made under ${TMPDIR:-/tmp}
# and removed afterwards; the source tree is only read.
set -eu

preset="${1:-default}"
jobs="${2:-$(getconf _NPROCESSORS_ONLN)}"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/clean-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ "$preset" = release ]; then
  cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  cmake -S "$source_dir" --preset "$preset" -B "$work/build" >/dev/null
fi
# The processor time of this shell's finished children: every compiler and linker run.
start=$(date +%s.%N)
times_before=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
cmake --build "$work/build" -j "$jobs" >/dev/null
end=$(date +%s.%N)
ticks=$(getconf CLK_TCK)
times_after=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)

awk -v s="$start" -v e="$end" -v b="$times_before" -v a="$times_after" -v t="$ticks" \
  -v j="$jobs" -v p="$preset" 'BEGIN {
    printf "preset %s, %d jobs: %.1f s wall, %.1f s of processor time\n", p, j, e - s, (a - b) / t
  }'
echo "slowest steps (s):"
# .ninja_log: start and end in milliseconds, then the output's name.
awk 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$work/build/.ninja_log" | sort -rn | head -15
