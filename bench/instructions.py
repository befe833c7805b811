#!/usr/bin/env python3
"""Instructions per iteration of one benchmark row, counted by callgrind.

Times on a shared machine wander; instruction counts do not. Google Benchmark runs a row's loop
an unknown number of times (each trial grows the count), so the count is taken from a marker:
a function of the library that each iteration calls a known number of times and that is not
inlined into the loop (an exported one, called across the library's boundary). Only the row's
own function is counted (callgrind's --toggle-collect), so a fixture built once outside the
loop weighs in only through its share of the trials.

  bench/instructions.py BINARY ROW MARKER [--per N] [--filter REGEX] [--toggle PATTERN]

  BINARY   a benchmark program of a release build (build/release/bench/...)
  ROW      the row's function, as in BM_NineRuleStep (also the filter unless --filter is given)
  MARKER   a substring of the marker function's demangled name
  --per N  the marker's calls per iteration (default 1)
  --toggle the function whose running time is counted (default: *ROW*), for rows registered
           as lambdas

Example: instructions per nine-rule step, marked by the two crisp readings each step makes:
  bench/instructions.py build/release/bench/FuzzySetInferenceBench BM_NineRuleStep \\
      'TFuzzySet::CreateCrispValue' --per 2
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def count(binary, toggle, filt, marker):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--collect-atstart=no",
             "--toggle-collect=" + toggle, binary, "--benchmark_filter=" + filt, "--benchmark_min_time=0.05"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            lines = f.read().split("\n")
    # Functions are named once, as "fn=(id) name" or "cfn=(id) name", and by id after that.
    ids = set()
    for line in lines:
        m = re.match(r"c?fn=\((\d+)\) (.*)", line)
        if m and marker in m.group(2):
            ids.add(m.group(1))
    calls = 0
    callee = None
    for line in lines:
        m = re.match(r"cfn=\((\d+)\)", line)
        if m:
            callee = m.group(1)
            continue
        m = re.match(r"calls=(\d+)", line)
        if m and callee in ids:
            calls += int(m.group(1))
    totals = [int(line.split()[1]) for line in lines if line.startswith("totals:")]
    return (totals[0] if totals else 0), calls


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("row")
    parser.add_argument("marker")
    parser.add_argument("--per", type=float, default=1)
    parser.add_argument("--filter")
    parser.add_argument("--toggle")
    args = parser.parse_args()
    total, calls = count(args.binary, args.toggle or "*%s*" % args.row, args.filter or "^%s$" % args.row,
                         args.marker)
    if calls == 0:
        sys.exit("no call of a function matching %r while %s ran" % (args.marker, args.row))
    iterations = calls / args.per
    print("%s: %.0f instructions per iteration (%d instructions over %.0f iterations)" %
          (args.row, total / iterations, total, iterations))


if __name__ == "__main__":
    main()
