"""Times two shell commands against each other in alternating pairs, in wall time and in CPU time
(user and system of the command and all its children), after untimed warm-up pairs; each command's
preparation runs untimed before each of its runs. Prints each run, the medians, and the ratios
first / second as the median of the per-pair ratios, so a machine whose load changes during the
runs moves both sides of a pair alike. With --json FILE the figures are written there too.

Usage: python3 paired_times.py [--runs N] [--warmup N] [--json FILE]
           NAME1 PREPARE1 COMMAND1 NAME2 PREPARE2 COMMAND2
"""

import argparse
import json
import os
import statistics
import subprocess
import time


def timed(command):
    """Wall, user and system seconds of one run of `command` (sh -c) and all it starts."""
    start = time.monotonic()
    process = subprocess.Popen(["/bin/sh", "-c", command])
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("failed (%d): %s" % (process.returncode, command))
    return wall, usage.ru_utime, usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--json")
    parser.add_argument("sides", nargs=6)
    args = parser.parse_args()
    sides = [args.sides[0:3], args.sides[3:6]]
    runs = {name: [] for name, _, _ in sides}
    for n in range(args.warmup + args.runs):
        for name, prepare, command in sides:
            subprocess.run(["/bin/sh", "-c", prepare], check=True)
            wall, user, system = timed(command)
            if n >= args.warmup:
                runs[name].append({"wall": wall, "user": user, "system": system, "cpu": user + system})
                print("%-20s run %d: wall %.3f s, user %.3f s, system %.3f s"
                      % (name, n - args.warmup + 1, wall, user, system), flush=True)
    first, second = (runs[name] for name, _, _ in sides)
    result = {"names": [sides[0][0], sides[1][0]], "medians": {}, "ratios": {}}
    for name, values in runs.items():
        result["medians"][name] = {key: statistics.median(v[key] for v in values)
                                   for key in ("wall", "user", "system", "cpu")}
    for key in ("wall", "cpu", "user", "system"):
        ratios = [a[key] / b[key] for a, b in zip(first, second) if b[key] > 0]
        result["ratios"][key] = {"median": statistics.median(ratios), "min": min(ratios),
                                 "max": max(ratios)}
    for name, median in result["medians"].items():
        print("%-20s median: wall %.3f s, CPU %.3f s (user %.3f, system %.3f)"
              % (name, median["wall"], median["cpu"], median["user"], median["system"]))
    for key, ratio in result["ratios"].items():
        print("%s / %s, %s: %.2f (%.2f-%.2f)" % (sides[0][0], sides[1][0], key, ratio["median"],
                                                  ratio["min"], ratio["max"]))
    print("load %.1f" % os.getloadavg()[0])
    if args.json:
        with open(args.json, "w") as out:
            json.dump(result, out)


if __name__ == "__main__":
    main()
