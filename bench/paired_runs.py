#!/usr/bin/env python3
"""Times two shell commands in turn and prints their wall and processor times and the ratios.

Usage: paired_runs.py [--runs N] [--warmup N] NAME COMMAND PEER_NAME PEER_COMMAND

After the warm-up runs the two commands run one after the other N times. Each pair gives a wall
ratio and a processor ratio (user + system of the command and everything it started, so work
spread over threads or a pipe counts whole); the medians are printed, with the lowest and highest,
as "ours / peer": under 1, the first command is the faster.
"""

import argparse
import os
import statistics
import subprocess
import time


def timed(command):
    before = os.times()
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True)
    wall = time.perf_counter() - start
    after = os.times()
    user = after.children_user - before.children_user
    system = after.children_system - before.children_system
    return wall, user, system


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("name")
    parser.add_argument("command")
    parser.add_argument("peer_name")
    parser.add_argument("peer_command")
    args = parser.parse_args()
    for _ in range(args.warmup):
        timed(args.command)
        timed(args.peer_command)
    ours, peer, wall_ratios, cpu_ratios = [], [], [], []
    for _ in range(args.runs):
        a = timed(args.command)
        b = timed(args.peer_command)
        ours.append(a)
        peer.append(b)
        wall_ratios.append(a[0] / max(b[0], 1e-6))
        cpu_ratios.append((a[1] + a[2]) / max(b[1] + b[2], 1e-6))

    def line(name, runs):
        median = lambda i: statistics.median(run[i] for run in runs) * 1000
        return "%s: wall %.0f ms, user %.0f ms, system %.0f ms (medians of %d)" % (
            name, median(0), median(1), median(2), len(runs))

    print(line(args.name, ours))
    print(line(args.peer_name, peer))
    print("ratio %s / %s: wall %.2f (%.2f-%.2f), processor %.2f (%.2f-%.2f); load %.1f" % (
        args.name, args.peer_name, statistics.median(wall_ratios), min(wall_ratios), max(wall_ratios),
        statistics.median(cpu_ratios), min(cpu_ratios), max(cpu_ratios), os.getloadavg()[0]))


if __name__ == "__main__":
    main()
