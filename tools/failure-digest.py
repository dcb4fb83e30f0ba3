#!/usr/bin/env python3
"""Prints what failed in the last ctest run of a build folder, briefly.

ctest's own output of a failing test lies far above the run's summary, among
the passing tests' lines; a reader of the log's end sees only the test's name.
This repeats, after the summary, the lines of each failed test that say what
went wrong: the failed assertions with their values, and the sanitizers'
reports with their first frames.

Usage: failure-digest.py BUILD_DIR [MOST_LINES]
"""

import os
import re
import sys

# What says why: a failed assertion and its values, a sanitizer's report.
TELLING = re.compile(
    r"Failure|\[  FAILED  \]|Expected|Which is|Value of|Actual|  Where|With diff|"
    r"Google Test trace|ERROR: |WARNING: |SUMMARY: |FATAL|runtime error|"
    r"Timeout|Segmentation|Aborted|terminate called|Assertion"
)
FRAME = re.compile(r"^\s+#[0-9]+ ")
FRAMES_KEPT = 6


def failed_blocks(log):
    """(name, output lines) of each test whose block ends failed."""
    name, lines, in_output = None, [], False
    for line in log:
        if line.startswith("Command: "):
            lines, in_output = [], False
        elif re.match(r"^[0-9]+/[0-9]+ Test: ", line):
            name = line.split("Test: ", 1)[1].strip()
        elif line.startswith("Output:"):
            in_output = True
        elif line.startswith("<end of output>"):
            in_output = False
        elif line.startswith("Test Failed") or line.startswith("Test time") and "Failed" in line:
            yield name, lines
        elif in_output:
            lines.append(line.rstrip("\n"))


def telling_lines(lines):
    kept, frames, in_failure = [], 0, False
    for line in lines:
        # An assertion's message runs on to the test's next line of its own.
        if line.startswith("["):
            in_failure = False
        elif re.search(r": Failure$", line):
            in_failure = True
        if in_failure:
            kept.append(line)
            continue
        if FRAME.match(line):
            frames += 1
            if frames <= FRAMES_KEPT:
                kept.append(line)
            continue
        frames = 0
        if TELLING.search(line):
            kept.append(line)
    return kept


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    most = int(sys.argv[2]) if len(sys.argv) > 2 else 80
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            blocks = list(failed_blocks(log))
    except OSError:
        return 0
    if not blocks:
        return 0
    print("---- why the failed tests failed ----")
    printed = 0
    for name, lines in blocks:
        kept = telling_lines(lines) or lines[-10:]
        print(f"{name}:")
        for line in kept:
            if printed >= most:
                print("  ...")
                return 0
            print(f"  {line}")
            printed += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
