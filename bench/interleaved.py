#!/usr/bin/env python3
"""Times whole processes side by side, in turns: one run of each command, then the next round,
each round in a new random order. A machine whose speed drifts during a benchmark (other work,
the disk writing back) then slows every command alike, no command always follows the same
one (a run can slow the next, for example by the memory it leaves to be reclaimed), and each
figure is the median of its runs, which one stray run does not move. Prints one JSON object: name -> {"median", "mean", "runs"} in seconds.

  bench/interleaved.py [--runs N] [--warmup N] NAME=COMMAND ...

A COMMAND is split like a shell word list (no shell runs it); its output is discarded, and a
run that fails stops the benchmark.
"""

import argparse
import json
import os
import random
import shlex
import statistics
import sys
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--runs", type=int, default=300)
    p.add_argument("--warmup", type=int, default=20)
    p.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    a = p.parse_args()
    commands = []
    for c in a.commands:
        name, sep, line = c.partition("=")
        if not sep or not line:
            sys.exit(f"not NAME=COMMAND: {c}")
        commands.append((name, shlex.split(line)))
    devnull = os.open(os.devnull, os.O_WRONLY)
    quiet = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    times = {name: [] for name, _ in commands}
    order = random.Random(1)
    for round_ in range(a.warmup + a.runs):
        for name, argv in order.sample(commands, len(commands)):
            start = time.perf_counter()
            pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=quiet)
            _, status = os.waitpid(pid, 0)
            took = time.perf_counter() - start
            if status != 0:
                sys.exit(f"{name}: the run failed ({' '.join(argv)})")
            if round_ >= a.warmup:
                times[name].append(took)
    json.dump({name: {"median": statistics.median(t), "mean": statistics.mean(t), "runs": len(t)}
               for name, t in times.items()}, sys.stdout)
    print()


if __name__ == "__main__":
    main()
