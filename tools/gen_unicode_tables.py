#!/usr/bin/env python3
"""Generate src/text/unicode_tables.inc from the Unicode Character Database.

Usage: gen_unicode_tables.py [UCD_DIR] [-o OUTPUT] [--check]

UCD_DIR holds UnicodeData.txt and DerivedCoreProperties.txt (Debian's
unicode-data package installs them in /usr/share/unicode). The tables are
tied to one UCD version; anything else is refused rather than silently
changing what the debug output escapes.
"""

import argparse
import pathlib
import re
import sys

EXPECTED_VERSION = "15.0"
MAX_CODE_POINT = 0x10FFFF
NON_PRINTABLE_CATEGORIES = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp", "Zs"}
# Category Zs, but printed as itself.
PRINTABLE_EXCEPTIONS = {0x20}

# UnicodeData.txt has no version line, so probe assignments that changed
# around 15.0: these must be assigned (new in 15.0) or absent (new in 15.1).
ASSIGNED_IN_15_0 = (0x1FAE8, 0x31350)
ASSIGNED_IN_15_1 = (0x2FFC, 0x31EF, 0x2EBF0)

REPO_ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = REPO_ROOT / "src" / "text" / "unicode_tables.inc"


def fail(message):
    sys.exit(f"gen_unicode_tables.py: {message}")


def read_version(derived_core_properties):
    with open(derived_core_properties, encoding="utf-8") as f:
        first = f.readline()
    match = re.match(r"#\s*DerivedCoreProperties-(\d+\.\d+\.\d+)\.txt", first)
    if not match:
        fail(f"no version in the first line of {derived_core_properties.name}")
    version = match.group(1)
    if version != EXPECTED_VERSION and not version.startswith(EXPECTED_VERSION + "."):
        fail(f"UCD version {version} found, {EXPECTED_VERSION} required")
    return version


def read_categories(unicode_data):
    """Return a list giving the general category of every code point."""
    categories = ["Cn"] * (MAX_CODE_POINT + 1)
    range_first = None
    with open(unicode_data, encoding="utf-8") as f:
        for line_number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            fields = line.split(";")
            if len(fields) != 15:
                fail(f"{unicode_data.name}:{line_number}: expected 15 fields")
            cp = int(fields[0], 16)
            name, category = fields[1], fields[2]
            if name.endswith(", First>"):
                range_first = (cp, category)
                continue
            if name.endswith(", Last>"):
                if range_first is None or range_first[1] != category:
                    fail(f"{unicode_data.name}:{line_number}: unmatched range end")
                for c in range(range_first[0], cp + 1):
                    categories[c] = category
                range_first = None
                continue
            if range_first is not None:
                fail(f"{unicode_data.name}:{line_number}: range start without end")
            categories[cp] = category
    for cp in ASSIGNED_IN_15_0:
        if categories[cp] == "Cn":
            fail(f"U+{cp:04X} unassigned: {unicode_data.name} predates 15.0")
    for cp in ASSIGNED_IN_15_1:
        if categories[cp] != "Cn":
            fail(f"U+{cp:04X} assigned: {unicode_data.name} is newer than 15.0")
    return categories


def read_property(derived_core_properties, prop):
    """Return the set of code points that have the binary property `prop`."""
    code_points = set()
    line_re = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*(\w+)\s*(?:#|$)")
    with open(derived_core_properties, encoding="utf-8") as f:
        for line in f:
            match = line_re.match(line)
            if not match or match.group(3) != prop:
                continue
            first = int(match.group(1), 16)
            last = int(match.group(2), 16) if match.group(2) else first
            code_points.update(range(first, last + 1))
    if not code_points:
        fail(f"no {prop} entries in {derived_core_properties.name}")
    return code_points


def to_ranges(predicate):
    """Collapse the code points satisfying `predicate` into maximal [first, last] ranges."""
    ranges = []
    for cp in range(MAX_CODE_POINT + 1):
        if not predicate(cp):
            continue
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def format_table(name, ranges):
    lines = [f"inline constexpr CodeRange {name}[] = {{"]
    per_line = 4
    for i in range(0, len(ranges), per_line):
        chunk = ranges[i:i + per_line]
        cells = " ".join(f"{{0x{a:05X}, 0x{b:05X}}}," for a, b in chunk)
        lines.append(f"  {cells}")
    lines.append("};")
    return "\n".join(lines)


def generate(ucd_dir):
    derived = ucd_dir / "DerivedCoreProperties.txt"
    unicode_data = ucd_dir / "UnicodeData.txt"
    for path in (derived, unicode_data):
        if not path.is_file():
            fail(f"{path.name} not found in the given UCD directory")

    version = read_version(derived)
    categories = read_categories(unicode_data)
    grapheme_extend = read_property(derived, "Grapheme_Extend")

    non_printable = to_ranges(
        lambda cp: categories[cp] in NON_PRINTABLE_CATEGORIES and cp not in PRINTABLE_EXCEPTIONS)
    extend = to_ranges(lambda cp: cp in grapheme_extend)

    parts = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character Database",
        f"// {version} (UnicodeData.txt, DerivedCoreProperties.txt). Do not edit by hand:",
        "// rerun the script instead.",
        "//",
        "// Sorted, disjoint, maximal [first, last] code point ranges. The includer",
        "// defines CodeRange as an aggregate of two char32_t members, first and last.",
        "",
        f'inline constexpr std::string_view generated_ucd_version = "{version}";',
        "",
        "// General categories Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs, except U+0020.",
        f"// {len(non_printable)} ranges.",
        format_table("non_printable_ranges", non_printable),
        "",
        "// Grapheme_Extend.",
        f"// {len(extend)} ranges.",
        format_table("grapheme_extend_ranges", extend),
        "",
    ]
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ucd_dir", nargs="?", default="/usr/share/unicode", type=pathlib.Path,
                        help="directory holding the UCD files (default: %(default)s)")
    parser.add_argument("-o", "--output", type=pathlib.Path, default=DEFAULT_OUTPUT,
                        help="file to write (default: src/text/unicode_tables.inc)")
    parser.add_argument("--check", action="store_true",
                        help="only report whether the output file is up to date")
    args = parser.parse_args()

    text = generate(args.ucd_dir)
    if args.check:
        try:
            current = args.output.read_text(encoding="utf-8")
        except FileNotFoundError:
            current = None
        if current != text:
            fail(f"{args.output.name} is out of date; rerun without --check")
        return
    # newline="\n" keeps the output byte-identical across platforms.
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
