#!/bin/sh
# One command line written twice, bench/pkg/pkg_cmdline.cpp on ivrel::cmdline and
# bench/pkg/pkg_cli11.cpp on CLI11 (Debian's libcli11-dev): the lines of each
# command-line part, the processor time to compile each file as a Release build
# would (-O2, C++20, hyperfine), and the size of each stripped program.
#
#   sh bench/pkg_compile.sh [CXX]
#
# CXX defaults to c++. The libraries the first program links are built first,
# with CXX, as a consumer's Release build makes them (no unity build, so a
# program links only the parts it uses). PKG_RUNS (default 5) sets the count.
set -eu

cxx="${1:-c++}"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
runs="${PKG_RUNS:-5}"
work=$(mktemp -d "${TMPDIR:-/tmp}/pkg-compile.XXXXXX")
trap 'rm -rf "$work"' EXIT

build="$work/libraries"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_UNITY_BUILD=OFF -DIVREL_BUILD_TESTS=OFF -DIVREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target ivrel_cmdline ivrel_platform ivrel_text >/dev/null

for name in cmdline cli11; do
  lines=$(sed -n '/command line: begin/,/command line: end/p' "$source_dir/bench/pkg/pkg_$name.cpp" | grep -cv '^ *$')
  echo "$name: $((lines - 2)) lines of command line"
done

flags="-std=c++20 -O2 -I$source_dir/src/cmdline/include"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/compile.json" \
  -n cmdline "$cxx $flags -c $source_dir/bench/pkg/pkg_cmdline.cpp -o $work/pkg_cmdline.o" \
  -n cli11 "$cxx $flags -c $source_dir/bench/pkg/pkg_cli11.cpp -o $work/pkg_cli11.o" >/dev/null
python3 - "$work/compile.json" "$cxx" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
print(f"{sys.argv[2]}, processor time to compile (mean): cmdline {cpu['cmdline']:.2f} s, "
      f"cli11 {cpu['cli11']:.2f} s ({cpu['cli11'] / cpu['cmdline']:.1f}x)")
PY

"$cxx" -o "$work/pkg_cmdline" "$work/pkg_cmdline.o" "$build/src/cmdline/libivrel_cmdline.a" \
  "$build/src/platform/libivrel_platform.a" "$build/src/text/libivrel_text.a"
"$cxx" -o "$work/pkg_cli11" "$work/pkg_cli11.o"
strip "$work/pkg_cmdline" "$work/pkg_cli11"
echo "stripped programs: cmdline $(wc -c < "$work/pkg_cmdline") bytes, cli11 $(wc -c < "$work/pkg_cli11") bytes"
