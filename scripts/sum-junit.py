"""Adds up the JUnit reports of every suite and prints "N passed, N failed" as the last line.

Exits non-zero when anything failed, so that CI fails with it."""
import pathlib
import sys
import xml.etree.ElementTree as ET


def count(report: pathlib.Path) -> tuple[int, int, int]:
    passed = failed = skipped = 0
    for case in ET.parse(report).getroot().iter("testcase"):
        kinds = {child.tag for child in case}
        if kinds & {"failure", "error"}:
            failed += 1
        elif "skipped" in kinds:
            skipped += 1
        else:
            passed += 1
    return passed, failed, skipped


def main() -> int:
    results = pathlib.Path(sys.argv[1])
    broken_steps = int(sys.argv[2])
    total_passed, total_failed, total_skipped = 0, broken_steps, 0
    for report in sorted(results.glob("*.xml")):
        passed, failed, skipped = count(report)
        print(f"{report.stem}: {passed} passed, {failed} failed, {skipped} skipped")
        total_passed += passed
        total_failed += failed
        total_skipped += skipped
    broken = results / "broken.txt"
    if broken.exists():
        print("could not run: " + ", ".join(broken.read_text().split()))
    print(f"{total_passed} passed, {total_failed} failed, {total_skipped} skipped")
    return 1 if total_failed else 0


if __name__ == "__main__":
    sys.exit(main())
