"""Whole-process timings of several commands that take turns.

One run of each command per round, in a new random order each round, so that a drift of the
machine's speed affects every figure alike. Each run's wall time and peak resident memory are
kept; a command that fails ends the benchmark.
"""
import os
import random
import subprocess
import sys
import time


def take_turns(runs, rounds):
    """runs: label -> argv. Returns (times, peak): label -> list of seconds, label -> MB."""
    times = {label: [] for label in runs}
    peak = {label: 0.0 for label in runs}
    order = list(runs)
    for _ in range(rounds):
        random.shuffle(order)
        for label in order:
            t = time.perf_counter()
            p = subprocess.Popen(runs[label])
            _, status, usage = os.wait4(p.pid, 0)
            times[label].append(time.perf_counter() - t)
            if status != 0:
                sys.exit(f"{label}: the run failed")
            peak[label] = max(peak[label], usage.ru_maxrss / 1024)
    return times, peak
