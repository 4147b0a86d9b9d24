#!/bin/sh
# What the assertions cost to compile: one file of 100 registered checks, each
# comparing an int, a std::string, a std::string_view and a std::vector<int>,
# written three ways and compiled with hyperfine:
#   check   checkrun::check(condition, "text"), which shows no values
#   expect  expect.eq for three of them and checkrun::check_eq for the fourth
#   macros  the same as CHECKRUN_EXPECT_EQ and CHECKRUN_CHECK_EQ, which also show
#           the expression; against `expect`, the cost of the macro forms
#   gtest   GoogleTest's EXPECT_EQ and ASSERT_EQ, the same comparisons
#
#   sh bench/assertion_compile.sh [CXX]
#
# CXX (default c++) compiles each file as a Release build would (-O2, C++20)
# to an object file. The results go to ${TMPDIR:-/tmp}; the processor time
# of each, and its ratio to `check`'s, is printed. ASSERTION_RUNS (default 5)
# sets the count. GoogleTest's headers come from libgtest-dev.
set -eu

cxx="${1:-c++}"
runs="${ASSERTION_RUNS:-5}"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/assertion-compile.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
head = '''#include <string>
#include <string_view>
#include <vector>
std::vector<int> values_of(int seed);
std::string name_of(int seed);
std::string_view kind_of(int seed);
'''
forms = {
    "check": ('#include <ivrel/checkrun/checkrun.h>\n', '''CHECKRUN_CHECK(check_{i}) {{
  checkrun::check(values_of({i}).size() == {n}U, "values_of({i}).size() == {n}U");
  checkrun::check(name_of({i}) == "name {i}", "name_of({i}) == \\"name {i}\\"");
  checkrun::check(kind_of({i}) == "kind", "kind_of({i}) == \\"kind\\"");
  checkrun::check(values_of({i}) == std::vector<int>{{{i}, {n}}}, "values_of({i}) == std::vector<int>{{{i}, {n}}}");
}}
'''),
    "expect": ('#include <ivrel/checkrun/checkrun.h>\n', '''CHECKRUN_CHECK(check_{i}) {{
  checkrun::check_eq(values_of({i}).size(), {n}U);
  expect.eq(name_of({i}), "name {i}");
  expect.eq(kind_of({i}), "kind");
  expect.eq(values_of({i}), std::vector<int>{{{i}, {n}}});
}}
'''),
    "macros": ('#include <ivrel/checkrun/checkrun.h>\n', '''CHECKRUN_CHECK(check_{i}) {{
  CHECKRUN_CHECK_EQ(values_of({i}).size(), {n}U);
  CHECKRUN_EXPECT_EQ(name_of({i}), "name {i}");
  CHECKRUN_EXPECT_EQ(kind_of({i}), "kind");
  CHECKRUN_EXPECT_EQ(values_of({i}), std::vector<int>{{{i}, {n}}});
}}
'''),
    "gtest": ('#include <gtest/gtest.h>\n', '''TEST(Compile, check_{i}) {{
  ASSERT_EQ(values_of({i}).size(), {n}U);
  EXPECT_EQ(name_of({i}), "name {i}");
  EXPECT_EQ(kind_of({i}), "kind");
  EXPECT_EQ(values_of({i}), (std::vector<int>{{{i}, {n}}}));
}}
'''),
}
for name, (include, body) in forms.items():
    with open(f"{work}/{name}.cpp", "w") as out:
        out.write(head + include)
        for i in range(100):
            out.write(body.format(i=i, n=i % 7 + 1))
PY

flags="-std=c++20 -O2 -I$source_dir/src/checkrun/include"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/compile.json" \
  -n check "$cxx $flags -c $work/check.cpp -o $work/check.o" \
  -n expect "$cxx $flags -c $work/expect.cpp -o $work/expect.o" \
  -n macros "$cxx $flags -c $work/macros.cpp -o $work/macros.o" \
  -n gtest "$cxx $flags -c $work/gtest.cpp -o $work/gtest.o" >/dev/null
python3 - "$work/compile.json" "$cxx" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def cpu(name):
    r = results[name]
    return r["user"] + r["system"]
print(f"{sys.argv[2]}, 100 checks of four comparisons, processor time (mean):")
for name in ("check", "expect", "macros", "gtest"):
    print(f"  {name:7s} {cpu(name):6.2f} s  {cpu(name) / cpu('check'):.2f}x check")
print(f"  macros against expect: {cpu('macros') / cpu('expect'):.2f}x")
PY
