#!/bin/sh
# What the runner weighs in a newcomer's program: bench/newcomer/strings_checks.cpp,
# a 12-check suite for a small string library in the runner's everyday forms,
# built as a newcomer builds it (find_package(ivrel), Release, the compiler's
# own link, nothing stripped by the build) against each install prefix given,
# then stripped. The suite's own code is the same in each, so the sizes differ
# by the runner alone.
#
#   sh bench/runner_size.sh PREFIX [PREFIX...]
#
# Each prefix is a `cmake --install` of a Release build. CXX (default c++)
# compiles; the builds go to ${TMPDIR:-/tmp}.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: sh bench/runner_size.sh PREFIX [PREFIX...]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")" && pwd)/newcomer
work=$(mktemp -d "${TMPDIR:-/tmp}/runner-size.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(newcomer CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(ivrel CONFIG REQUIRED)
add_executable(strings_checks "$source_dir/strings_checks.cpp")
target_link_libraries(strings_checks PRIVATE ivrel::checkrun)
CMAKE

printf '%-40s %12s %12s\n' "prefix" "stripped" "checks"
for prefix in "$@"; do
  prefix=$(cd "$prefix" && pwd)
  build="$work/build-$(printf '%s' "$prefix" | cksum | cut -d' ' -f1)"
  cmake -S "$work" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${CXX:-c++}" \
    "-DCMAKE_PREFIX_PATH=$prefix" >/dev/null
  cmake --build "$build" >/dev/null
  strip -o "$build/stripped" "$build/strings_checks"
  size=$(wc -c <"$build/stripped")
  # The suite still runs: a size is only worth comparing for a program that works.
  passed=$("$build/strings_checks" -q | sed -n 's/^test result: ok\. \([0-9]*\) passed.*/\1/p')
  printf '%-40s %12s %12s\n' "$prefix" "$size" "${passed:-FAILED}"
done
