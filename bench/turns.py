"""Whole-process timings of several commands that take turns.

One run of each command per round, in a new random order each round, so that a drift of the
machine's speed affects every figure alike. Each run's wall time and peak resident memory are
kept; a command that fails ends the benchmark. A command may be given a time limit: a run that
reaches it is stopped and counted as not finished, its time the limit and its memory what it
had taken by then.
"""
import os
import random
import signal
import subprocess
import sys
import threading
import time


def take_turns(runs, rounds, limits=None, stopped=None):
    """runs: label -> argv; limits: label -> seconds (none: no limit); stopped, a set, receives
    the labels of runs stopped at their limit. Returns (times, peak): label -> list of seconds,
    label -> MB."""
    limits = limits or {}
    times = {label: [] for label in runs}
    peak = {label: 0.0 for label in runs}
    order = list(runs)
    for _ in range(rounds):
        random.shuffle(order)
        for label in order:
            t = time.perf_counter()
            p = subprocess.Popen(runs[label])
            timer = None
            if label in limits:
                timer = threading.Timer(limits[label], lambda: p.send_signal(signal.SIGKILL))
                timer.start()
            _, status, usage = os.wait4(p.pid, 0)
            elapsed = time.perf_counter() - t
            if timer is not None:
                timer.cancel()
            peak[label] = max(peak[label], usage.ru_maxrss / 1024)
            if timer is not None and os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGKILL:
                times[label].append(limits[label])
                if stopped is not None:
                    stopped.add(label)
                continue
            times[label].append(elapsed)
            if status != 0:
                sys.exit(f"{label}: the run failed")
    return times, peak
