"""Reads a JUnit report the way CI tools do (python3-junitparser) and checks
that its counts agree with themselves and with the JSON event stream's summary
of the same run.

    python3 junit_counts.py REPORT.xml EVENTS.jsonl
"""
import json
import sys

from junitparser import Error, Failure, JUnitXml, Skipped


def main(report_path, events_path):
    problems = []
    xml = JUnitXml.fromfile(report_path)
    # One suite a run; several where the same checks ran again and again.
    suites = list(xml)
    if not suites:
        problems.append("expected a testsuite, found none")
    counted = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
    for suite in suites:
        held = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
        for case in suite:
            held["tests"] += 1
            for result in case.result:
                if isinstance(result, Failure):
                    held["failures"] += 1
                elif isinstance(result, Error):
                    held["errors"] += 1
                elif isinstance(result, Skipped):
                    held["skipped"] += 1
        stated = {name: getattr(suite, name) for name in held}
        if stated != held:
            problems.append(f"the testsuite {suite.name} states {stated} but holds {held}")
        for name in counted:
            counted[name] += held[name]
    totals = {name: getattr(xml, name) for name in counted}
    if totals != counted:
        problems.append(f"testsuites states {totals} but holds {counted}")

    with open(events_path, encoding="utf-8") as events:
        lines = [json.loads(line) for line in events.read().splitlines()]
    # Each run's summary, added up.
    summary = {"passed": 0, "failed": 0, "ignored": 0}
    for event in lines:
        if event.get("type") == "suite" and "passed" in event:
            for name in summary:
                summary[name] += event[name]
    # A shared resource whose end failed is an event of its own in the JSON stream and an erring case in JUnit.
    ends = sum(1 for event in lines if event.get("event") == "tear_down_failed")
    # A check whose process ended before it reported is an error in JUnit, and failed in the JSON stream.
    expected = {
        "tests": summary["passed"] + summary["failed"] + summary["ignored"] + ends,
        "failed": summary["failed"] + ends,
        "skipped": summary["ignored"],
    }
    held = {
        "tests": counted["tests"],
        "failed": counted["failures"] + counted["errors"],
        "skipped": counted["skipped"],
    }
    if held != expected:
        problems.append(f"the JSON summary {summary} means {expected}, the report holds {counted}")

    for problem in problems:
        print(problem)
    print(f"junitparser read {counted}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
